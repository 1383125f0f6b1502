// Cost of one 50 Hz physics step of a full field: 8 dressed bikes (wheel casts and tyres, the
// controller's per-step rules, slipstream rays, the riders' animators) riding flat out as a bunch,
// two rows of four side by side, on a 30,000-triangle road mesh. Each keeps its lane as a computer
// rider would, so the whole field stays on the road from the first timed step to the last (the
// counters say how many were on it at each end). Each iteration is one frame of exactly one fixed
// step (FixedUpdate, the physics step and the bikes' per-frame work); the counters give the median
// and 99th percentile of the steps and the median per bike, in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "vehicle/BikeRaceLink.h"
#include "vehicle/MotorbikeTemplate.h"
#include "vehicle/Motorbike_Controller.h"

namespace {

constexpr int kBikes = 8;
constexpr int kAbreast = 4;          // bikes side by side in a row
constexpr float kLaneWidth = 2.5f;   // metres between bikes in a row
constexpr float kRowGap = 7.0f;      // metres between the rows
constexpr int kAcross = 15;          // quads across the road
constexpr int kAlong = 1000;         // quads along it: 2 × 15 × 1000 = 30,000 triangles
constexpr float kWidth = 40.0f;      // metres
constexpr float kLength = 10000.0f;  // metres: 3.5 minutes flat out, more than the run needs

void RoadMesh() {
    std::vector<kv::Vector3> vertices;
    std::vector<int> indices;
    for (int j = 0; j <= kAlong; ++j) {
        for (int i = 0; i <= kAcross; ++i) {
            float x = -kWidth * 0.5f + kWidth * i / kAcross;
            float z = -100.0f + kLength * j / kAlong;
            vertices.push_back({x, 0.04f * std::sin(z * 0.3f) * std::cos(x * 0.2f), z});  // a little uneven
        }
    }
    for (int j = 0; j < kAlong; ++j) {
        for (int i = 0; i < kAcross; ++i) {
            int a = j * (kAcross + 1) + i, b = a + 1, c = a + kAcross + 1, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    auto* road = kv::GameObject::Create("Road");
    road->AddComponent<kv::MeshCollider>()->SetTriangles(std::move(vertices), std::move(indices));
}

// Steers its bike back to its lane (x) and along the road, the way a computer rider follows its line.
class LaneKeeper : public kv::Behaviour {
public:
    Motorbike_Controller* bike = nullptr;
    float lane = 0.0f;  // metres
    void FixedUpdate() override {
        static constexpr float kPerMetre = 0.08f;   // steer per metre off the lane
        static constexpr float kPerDegree = 0.05f;  // steer per degree of heading off the road
        kv::Vector3 forward = transform()->forward();
        float heading = std::atan2(forward.x, forward.z) * kv::Mathf::Rad2Deg;
        float offset = transform()->position().x - lane;
        bike->steerInput = std::clamp(-offset * kPerMetre - heading * kPerDegree, -1.0f, 1.0f);
    }
};

bool OnTheRoad(const Motorbike_Controller* bike) {
    kv::Vector3 p = bike->transform()->position();
    return std::fabs(p.x) < kWidth * 0.5f && p.y > -1.0f && p.y < 2.0f;
}

int CountOnTheRoad(const std::vector<Motorbike_Controller*>& bikes) {
    return static_cast<int>(std::count_if(bikes.begin(), bikes.end(), OnTheRoad));
}

std::vector<Motorbike_Controller*> Field() {
    std::vector<Motorbike_Controller*> bikes;
    for (int k = 0; k < kBikes; ++k) {
        MotorbikeLook look;
        look.model = k;
        Motorbike_Controller* bike = CreateMotorbike("Bike" + std::to_string(k), MotorbikeTuning{}, look);
        float lane = (static_cast<float>(k % kAbreast) - 0.5f * (kAbreast - 1)) * kLaneWidth;
        bike->transform()->SetPosition({lane, 0.0f, kRowGap * static_cast<float>(k / kAbreast)});
        bike->enableSlipstream = true;
        bike->enableNitro = true;
        auto* keeper = bike->gameObject()->AddComponent<LaneKeeper>();
        keeper->bike = bike;
        keeper->lane = lane;
        bikes.push_back(bike);
    }
    return bikes;
}

void BM_PhysicsStepEightBikes(benchmark::State& state) {
    kv::Log::SetQuiet(true);
    kv::Physics::ResetToDefaults();
    BikeRaceLink::Reset();
    BikeRaceLink::isRacer = [](const kv::GameObject& root) {
        return root.GetComponent<Motorbike_Controller>() != nullptr;
    };
    {
        kv::World world;
        world.AddSubsystem<kv::PhysicsWorld>();
        RoadMesh();
        std::vector<Motorbike_Controller*> bikes = Field();
        for (int i = 0; i < 50; ++i) world.Frame(kv::Time::kFixedStep);  // settle on the road
        for (auto* bike : bikes) bike->motorInput = 1.0f;
        for (int i = 0; i < 500; ++i) world.Frame(kv::Time::kFixedStep);  // up to speed
        int onAtStart = CountOnTheRoad(bikes);

        std::vector<double> micros;
        micros.reserve(4096);
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            world.Frame(kv::Time::kFixedStep);
            auto end = std::chrono::steady_clock::now();
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        std::sort(micros.begin(), micros.end());
        double median = micros[micros.size() / 2];
        double p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
        state.counters["median_us"] = median;
        state.counters["p99_us"] = p99;
        state.counters["per_bike_us"] = median / kBikes;
        state.counters["speed_mph"] = bikes.front()->currentSpeed;
        state.counters["on_road_start"] = onAtStart;
        state.counters["on_road_end"] = CountOnTheRoad(bikes);
        if (onAtStart < kBikes || CountOnTheRoad(bikes) < kBikes)
            state.SkipWithError("a bike left the road: the figures would not be those of a full field");
    }
    BikeRaceLink::Reset();
}

// 3,000 steps: a minute of racing, from 11 s in (the bikes are at top speed).
BENCHMARK(BM_PhysicsStepEightBikes)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

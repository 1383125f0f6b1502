// Cost of one 50 Hz physics step of a full field: 8 bikes (wheel casts and tyres, the controller's
// per-step rules, slipstream rays) riding flat out in two columns on a 30,000-triangle road mesh.
// Each iteration is one frame of exactly one fixed step (FixedUpdate, the physics step and the
// bikes' per-frame work); the counters give the median and 99th percentile of the steps and the median
// per bike, in microseconds.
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
constexpr int kAcross = 15;         // quads across the road
constexpr int kAlong = 1000;        // quads along it: 2 × 15 × 1000 = 30,000 triangles
constexpr float kWidth = 40.0f;     // metres
constexpr float kLength = 5000.0f;  // metres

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
        std::vector<Motorbike_Controller*> bikes;
        for (int k = 0; k < kBikes; ++k) {
            Motorbike_Controller* bike = CreateMotorbike("Bike" + std::to_string(k), MotorbikeTuning{});
            bike->transform()->SetPosition({k % 2 ? 3.0f : -3.0f, 0.0f, 12.0f * (k / 2)});
            bike->enableSlipstream = true;
            bike->enableNitro = true;
            bikes.push_back(bike);
        }
        for (int i = 0; i < 50; ++i) world.Frame(kv::Time::kFixedStep);  // settle on the road
        for (auto* bike : bikes) bike->motorInput = 1.0f;
        for (int i = 0; i < 500; ++i) world.Frame(kv::Time::kFixedStep);  // up to speed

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
    }
    BikeRaceLink::Reset();
}

// 3,000 steps: a minute of racing, from 11 s in (the bikes reach top speed and stay on the road).
BENCHMARK(BM_PhysicsStepEightBikes)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

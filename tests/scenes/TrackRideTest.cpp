// Every track can be ridden before any computer rider exists: a simple steering helper rides a
// bike of the garage along the route nodes at a moderate speed, slowing to each brake zone's
// target speed, and completes a lap from the grid without touching a barrier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/TrackBuilder.h"
#include "content/TrackDesc.h"
#include "content/TrackLayout.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "vehicle/BikeRaceLink.h"
#include "vehicle/MotorbikeTemplate.h"
#include "vehicle/MotorbikeTuning.h"
#include "vehicle/Motorbike_Controller.h"

using namespace content;
using kv::Vector3;

namespace {

constexpr float kRideSpeed = 50.0f;         // mph: a moderate pace, well below the bikes' top speed
constexpr float kSteerFullDegrees = 60.0f;  // heading error that asks for full lock
constexpr float kSteerRate = 2.0f;          // steering travel per second (full lock is 1)
constexpr float kThrottleBand = 30.0f;      // mph below the wanted speed that asks for full throttle
constexpr int kLookAheadNodes = 2;          // the helper aims this many nodes ahead
constexpr float kBikeHalfWidth = 0.6f;      // m, handlebars and rider
constexpr float kHardBrakeOver = 8.0f;      // mph above the wanted speed that brakes hard
constexpr float kMinAverageSpeed = 5.0f;    // m/s: a lap slower than this counts as stuck

struct RideCase {
    TrackTheme theme;
    int level;
};

std::string CaseName(const ::testing::TestParamInfo<RideCase>& info) {
    return std::string(ThemeKey(info.param.theme)) + std::to_string(info.param.level);
}

std::vector<RideCase> AllTracks() {
    std::vector<RideCase> out;
    for (TrackTheme t : {TrackTheme::Stadium, TrackTheme::Beach, TrackTheme::City})
        for (int level = 1; level <= 20; ++level) out.push_back({t, level});
    out.push_back({TrackTheme::FreeRide, 0});
    return out;
}

float Flat(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

float SignedYawDegrees(const Vector3& from, const Vector3& to) {
    float a = std::atan2(from.x, from.z), b = std::atan2(to.x, to.z);
    float d = (b - a) * kv::Mathf::Rad2Deg;
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

class TrackRide : public ::testing::TestWithParam<RideCase> {
protected:
    kv::World world;
    TrackDesc desc;
    TrackLayout layout;
    Motorbike_Controller* bike = nullptr;

    void SetUp() override {
        kv::Physics::ResetToDefaults();
        BikeRaceLink::Reset();
        world.AddSubsystem<kv::PhysicsWorld>();
        TrackSet set;
        std::string error;
        ASSERT_TRUE(LoadTrackSet(TrackFileFor(GetParam().theme), &set, &error)) << error;
        for (const TrackDesc& d : set.levels)
            if (d.level == GetParam().level) desc = d;
        layout = LayOutTrack(desc);
        BuildTrack(desc, layout, GetParam().theme, kv::GameObject::Create("Track"));
        bike = CreateMotorbike("Rider", MotorbikeTuning::LoadOrDefault(MotorbikeTuning::DefaultPath()));
        bike->IsAi = false;
        bike->transform()->SetPosition(layout.grid.front().position + Vector3::up * 0.1f);
        bike->transform()->SetRotation(layout.grid.front().rotation);
    }
    void TearDown() override {
        BikeRaceLink::Reset();
        kv::Physics::ResetToDefaults();
    }

    // The speed the helper wants at a distance along the lap: the moderate pace, or a brake zone's.
    float WantedSpeed(float distance) const {
        float wanted = kRideSpeed;
        for (const TrackBrakeZone& z : desc.brakeZones)
            if (WrapDistance(distance - z.from, layout.spline.length()) <= z.to - z.from)
                wanted = std::min(wanted, z.targetSpeed);
        return wanted;
    }

    // A calm rider: steering eased towards the heading error, throttle in proportion to the speed
    // still wanted, the brake only well above it.
    void Steer(const Vector3& target, float wanted) {
        Vector3 to = target - bike->transform()->position();
        float error = SignedYawDegrees(bike->transform()->forward(), to);
        float aim = std::clamp(error / kSteerFullDegrees, -1.0f, 1.0f);
        float step = kSteerRate * kv::Time::kFixedStep;
        bike->steerInput += std::clamp(aim - bike->steerInput, -step, step);
        float speed = bike->currentSpeed;
        bike->motorInput = std::clamp((wanted - speed) / kThrottleBand, 0.0f, 1.0f);
        bike->brakeInput = speed > wanted + kHardBrakeOver ? 1.0f : 0.0f;
    }

    // Lateral distance from the centre line at the bike.
    float Lateral(float nearDistance) const {
        Vector3 p = bike->transform()->position();
        float best = 1e9f, lateral = 0.0f;
        for (float d = nearDistance - 30.0f; d <= nearDistance + 30.0f; d += 0.5f) {
            SplineFrame f = layout.spline.FrameAt(d);
            float gap = Flat(p - f.position);
            if (gap < best) best = gap, lateral = Vector3::Dot(p - f.position, f.right);
        }
        return lateral;
    }
};

TEST_P(TrackRide, AHelperRidesALapWithoutTouchingABarrier) {
    const auto& nodes = layout.nodes;
    const size_t n = nodes.size();
    const float limitSeconds = layout.routeLength / kMinAverageSpeed;
    size_t next = 0, passed = 0;
    float widest = 0.0f, seconds = 0.0f;
    while (passed <= n && seconds < limitSeconds) {
        // A node counts as passed once the bike is level with it along the route.
        Vector3 p = bike->transform()->position();
        const auto& node = nodes[next % n];
        Vector3 along = node.rotation * Vector3::forward;
        if (Vector3::Dot(p - node.position, along) > 0.0f) {
            ++next;
            ++passed;
            continue;
        }
        Steer(nodes[(next + kLookAheadNodes - 1) % n].position, WantedSpeed(node.distance));
        world.Frame(kv::Time::kFixedStep);
        seconds += kv::Time::kFixedStep;
        if (seconds > 1.0f) widest = std::max(widest, std::fabs(Lateral(node.distance)) + kBikeHalfWidth);
        ASSERT_LT(widest, layout.barrierOffset)
            << "touched a barrier before node " << next % n << " after " << seconds << " s";
    }
    EXPECT_GT(passed, n) << "a full lap in " << limitSeconds << " s; got to node " << next % n;
    EXPECT_LT(widest, layout.barrierOffset);
    RecordProperty("lapSeconds", std::to_string(seconds));
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, TrackRide, ::testing::ValuesIn(AllTracks()), CaseName);

}  // namespace

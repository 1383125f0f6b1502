// The chase view does not shake: on a real bike riding straight and through a steady bend, the
// camera's offset from the bike, seen in the bike's heading frame, changes from frame to frame at a
// steady rate at 30, 60 and 120 frames a second. Jitter is how much that frame-to-frame change itself
// changes between frames: a smooth follow keeps it to a few millimetres, a camera stepping with
// the 50 Hz physics (or fighting its own smoothing) shows centimetres.
#include <algorithm>
#include <cstdio>
#include <string>

#include "camera/CameraRig.h"
#include "platform/physics/PhysicsWorld.h"
#include "vehicle/BikeRaceLink.h"
#include "vehicle/MotorbikeTemplate.h"
#include "vehicle/Motorbike_Controller.h"

using kv::Vector3;

namespace camtest {
namespace {

constexpr float kSettleSeconds = 6.0f;
constexpr float kMeasureSeconds = 4.0f;
constexpr float kMaxJitter = 0.005f;  // m: 0.04 degrees seen from 7 m; a 50 Hz step at 30 m/s is 0.6 m

struct Smoothness {
    float jitter = 0.0f;  // m: largest change between two successive frame-to-frame offset changes
    float drift = 0.0f;   // m/s: largest rate of the offset's change
};

class ChaseSmoothness : public CameraRig {
protected:
    Motorbike_Controller* ride = nullptr;

    ChaseSmoothness() {
        BikeRaceLink::Reset();
        kv::Physics::SetGravity({0, -9.81f, 0});
        auto* road = kv::GameObject::Create("Road");
        road->transform()->SetPosition({0, -1, 0});
        road->AddComponent<kv::BoxCollider>()->SetSize({4000, 2, 4000});
    }
    ~ChaseSmoothness() override { BikeRaceLink::Reset(); }

    void Ride(float throttle, float steer, float dt, float seconds) {
        int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            ride->motorInput = throttle;
            ride->steerInput = steer;
            world->Frame(dt);
        }
    }

    Smoothness Measure(float throttle, float steer, float dt) {
        ride = CreateMotorbike("Bike", MotorbikeTuning{});
        ride->IsAi = false;
        bike = ride->gameObject();
        bike->tag = "Player";
        Chase();
        Ride(throttle, steer, dt, kSettleSeconds);
        Smoothness s;
        Vector3 prevOffset, prevStep;
        int frames = static_cast<int>(kMeasureSeconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Ride(throttle, steer, dt, dt);
            Vector3 offset = CameraInBikeFrame();
            Vector3 step = offset - prevOffset;
            if (i >= 1) s.drift = std::max(s.drift, step.magnitude() / dt);
            if (i >= 2) s.jitter = std::max(s.jitter, (step - prevStep).magnitude());
            prevStep = step;
            prevOffset = offset;
        }
        return s;
    }
};

TEST_F(ChaseSmoothness, NoShakeAt30And60And120FramesASecond) {
    struct Case {
        const char* name;
        float throttle, steer;
    };
    for (const Case& c : {Case{"straight, full throttle", 1.0f, 0.0f}, Case{"long bend", 0.6f, 0.25f}}) {
        for (float fps : {30.0f, 60.0f, 120.0f}) {
            std::string trace = std::string(c.name) + " at " + std::to_string(static_cast<int>(fps)) + " fps";
            SCOPED_TRACE(trace);
            Smoothness s = Measure(c.throttle, c.steer, 1.0f / fps);
            std::printf("[ jitter   ] %s: %.5f m (offset drifting at most %.3f m/s), bike at %.1f m/s\n",
                        trace.c_str(), s.jitter, s.drift, ride->rigid->velocity().magnitude());
            EXPECT_GT(ride->rigid->velocity().magnitude(), 10.0f) << "the bike rides";
            EXPECT_LT(s.jitter, kMaxJitter);
            kv::DestroyImmediate(bike);
            kv::DestroyImmediate(chase->gameObject());
        }
    }
}

}  // namespace
}  // namespace camtest

// Crashes and jumps: a bike that hits the ground, a wall or a ramp while turning must never gain
// energy from the contact, and a crash ends on the ground near where it began.
#include <algorithm>

#include "BikeFixture.h"
#include "platform/physics/MeshCollider.h"

using namespace kv;
using kvtest::Finite;

namespace {

// Energy no contact may add in one step: the suspension's springs can hand back what they stored
// (about 1.2 kJ each at full travel) and the tyres' slip solve is not exact. Joules.
constexpr float kStepEnergyAllowance = 3000.0f;

class Crash : public kvtest::BikeTest {
protected:
    float mass = 0.0f;
    float worstGain = 0.0f;  // J, the largest rise of the bike's energy in one step
    float highest = -1e9f;   // m, of the bike's origin
    int worstStep = -1;

    // Kinetic energy of translation and rotation, of the wheels' spin (heavy wheels: at speed they
    // hold as much as a tenth of the bike's), plus height energy, in joules.
    float Energy() const {
        Rigidbody& rb = *bike->rigid;
        float spin = 0.0f;
        for (WheelCollider* w : {bike->frontWheelCollider.get(), bike->rearWheelCollider.get()})
            spin +=
                0.25f * w->mass() * w->radius() * w->radius() * w->angularVelocity() * w->angularVelocity();
        Vector3 w = Quaternion::Inverse(rb.rotation()) * rb.angularVelocity();
        Vector3 inertia = rb.inertiaTensor();
        float rotational = 0.5f * (inertia.x * w.x * w.x + inertia.y * w.y * w.y + inertia.z * w.z * w.z);
        return 0.5f * mass * rb.velocity().sqrMagnitude() + rotational + spin +
               mass * 9.81f * rb.worldCenterOfMass().y;
    }

    // Steps with the riding rules on but no throttle, brake or nitro, keeping the worst energy
    // gain of a step. Downforce pushes along the bike's down axis; its work is allowed for.
    void Watch(int steps) {
        mass = bike->rigid->mass();
        for (int i = 0; i < steps; ++i) {
            float before = Energy();
            float speed = bike->rigid->velocity().magnitude();
            Steps(1);
            ASSERT_TRUE(Finite(bike->rigid->velocity()));
            float downforceWork = bike->downforce * speed * speed * Time::kFixedStep;
            float gain = Energy() - before - downforceWork;
            if (gain > worstGain) worstGain = gain, worstStep = i;
            highest = std::max(highest, bike->transform()->position().y);
        }
    }

    // A bike at `at`, heading `yaw` degrees and pitched `pitch` degrees (positive nose down),
    // moving along its heading at `speed` m/s with no inputs. It first rides up to that speed on a
    // lane of its own, so that its wheels turn with the road when it arrives.
    void Launch(Vector3 at, float yaw, float pitch, float speed) {
        Bike({-40, 0, -400});
        bike->motorInput = 1.0f;
        for (int i = 0; i < 2000 && SpeedMs() < speed; ++i) Steps(1);
        bike->motorInput = 0.0f;
        Quaternion heading = Quaternion::Euler(0, yaw, 0);
        bike->rigid->SetPosition(at);
        bike->rigid->SetRotation(Quaternion::Euler(pitch, yaw, 0));
        bike->rigid->SetVelocity(heading * Vector3(0, 0, speed));
        bike->rigid->SetAngularVelocity(Vector3::zero);
    }

    std::string Where() const {
        Vector3 p = bike->transform()->position(), v = bike->rigid->velocity();
        return ::testing::PrintToString(std::vector<float>{p.x, p.y, p.z, v.x, v.y, v.z});
    }

    bool OnTheGround() const {
        return bike->transform()->position().y < 1.0f && bike->rigid->velocity().magnitude() < 2.0f;
    }
};

}  // namespace

TEST_F(Crash, PitchedDropsLandWithoutAKick) {
    Road();
    struct Case {
        float pitch;    // degrees, positive nose down
        float yawRate;  // rad/s at release
    };
    for (Case c : {Case{-10, 0}, Case{10, 0}, Case{-35, 0}, Case{25, 1.5f}, Case{-10, -2.0f}}) {
        SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << " yaw rate " << c.yawRate);
        worstGain = 0, highest = -1e9f;
        Launch({0, 15, 0}, 0, c.pitch, 0);
        bike->rigid->SetAngularVelocity({0, c.yawRate, 0});
        Watch(400);
        EXPECT_LT(worstGain, kStepEnergyAllowance) << "at step " << worstStep;
        EXPECT_LE(highest, 15.01f);
        EXPECT_TRUE(OnTheGround()) << Where();
        Vector3 p = bike->transform()->position();
        EXPECT_LT(Vector2(p.x, p.z).magnitude(), 6.0f);
        bike->gameObject()->SetActive(false);
    }
}

// A barrier along the road at x = 10, the bike aimed at it from x = 0.
TEST_F(Crash, ABarrierStopsAHardHitAndSlowsAGlancingOneWithoutThrowingTheBikeBack) {
    Road();
    auto* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({10.1f, 1.25f, 3500});
    wall->AddComponent<BoxCollider>()->SetSize({0.2f, 2.5f, 8000});
    struct Case {
        float angle;  // degrees between the bike's path and the barrier
        float speed;  // m/s
        bool hard;    // ends stopped by the barrier
    };
    for (Case c : {Case{90, 25, true}, Case{60, 40, true}, Case{30, 25, false}, Case{15, 35, false},
                   Case{4, 67, false}}) {
        SCOPED_TRACE(::testing::Message() << c.angle << " deg at " << c.speed << " m/s");
        worstGain = 0, highest = -1e9f;
        Vector3 dir = Quaternion::Euler(0, c.angle, 0) * Vector3::forward;
        Launch(Vector3(10, 0, 100) - dir * (10.0f / dir.x), c.angle, 0, c.speed);
        float before = SpeedMs(), fastest = 0.0f, widest = 0.0f;
        int touched = -1;
        for (int i = 0; i < 600; ++i) {
            Watch(1);
            float x = bike->transform()->position().x;
            if (touched < 0 && x > 9.0f) touched = i;
            if (touched < 0) continue;
            fastest = std::max(fastest, SpeedMs());
            if (i - touched < 150) widest = std::max(widest, 10.0f - x);  // 3 s after the touch
        }
        ASSERT_GE(touched, 0);
        EXPECT_LT(worstGain, kStepEnergyAllowance) << "at step " << worstStep;
        EXPECT_LE(fastest, before + 0.05f);
        EXPECT_LT(highest, 1.5f);
        EXPECT_LT(bike->transform()->position().x, 10.0f);  // never through or over it
        EXPECT_GT(Vector3::Dot(bike->transform()->up(), Vector3::up), 0.9f);
        if (c.hard) {
            EXPECT_TRUE(OnTheGround()) << Where();
            EXPECT_LT(widest, 5.0f);
        } else {
            // Slid along it and drifted off by a degree or so, not thrown back across the road.
            EXPECT_LT(widest, 4.0f) << Where();
        }
        bike->gameObject()->SetActive(false);
    }
}

TEST_F(Crash, ARampJumpFliesNoHigherThanItsTakeOffSpeedAllows) {
    Road();
    // A wedge 8 m wide rising 12 degrees over 20 m, dropping straight down at its top end.
    const float z0 = 40.0f, length = 20.0f, half = 4.0f;
    const float top = length * std::tan(12.0f * Mathf::Deg2Rad);
    auto* ramp = GameObject::Create("Ramp");
    ramp->AddComponent<MeshCollider>()->SetTriangles({{-half, 0, z0},
                                                      {half, 0, z0},
                                                      {-half, top, z0 + length},
                                                      {half, top, z0 + length},
                                                      {-half, 0, z0 + length},
                                                      {half, 0, z0 + length}},
                                                     {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 0, 4, 2, 1, 3, 5});
    for (float speed : {20.0f, 35.0f}) {
        SCOPED_TRACE(::testing::Message() << speed << " m/s");
        worstGain = 0, highest = -1e9f;
        Launch({0, 0, 0}, 0, 0, speed);
        Watch(500);
        EXPECT_LT(worstGain, kStepEnergyAllowance) << "at step " << worstStep;
        // Ballistic from the lip: the climb takes (v sin 12°)² / 2g above it.
        float climb = std::pow(speed * std::sin(12.0f * Mathf::Deg2Rad), 2.0f) / (2.0f * 9.81f);
        EXPECT_LT(highest, top + climb + 0.5f);
        EXPECT_LT(bike->transform()->position().y, 1.0f);
        EXPECT_TRUE(Finite(bike->transform()->position()));
        bike->gameObject()->SetActive(false);
    }
}

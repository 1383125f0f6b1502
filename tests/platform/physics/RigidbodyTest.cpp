// Bodies: kinematic, forces, constraints, compounds, teleports and interpolation.
#include "PhysicsFixture.h"

using namespace kv;

namespace {

class Bodies : public kvtest::PhysicsTest {};

// Writes the transform's x where the engine phases can see it.
class PoseProbe : public Behaviour {
public:
    Rigidbody* rb = nullptr;
    std::vector<float> lateX;
    int fixedMismatches = 0;
    void FixedUpdate() override {
        if ((transform()->position() - rb->position()).magnitude() > 1e-5f) ++fixedMismatches;
    }
    void LateUpdate() override { lateX.push_back(transform()->position().x); }
};

}  // namespace

TEST_F(Bodies, KinematicBodyDoesNotMoveUnderForcesButPushesWhenMoved) {
    Rigidbody* platform = BoxBody("Platform", {0, 2, 0}, {2, 0.5f, 2}, 50.0f);
    platform->SetIsKinematic(true);
    Rigidbody* ball = Ball("Ball", {3, 2, 0}, 0.5f);
    ball->SetUseGravity(false);

    for (int i = 0; i < 50; ++i) {
        platform->AddForce({0, 5000, 0});
        platform->AddForce({100, 0, 0}, ForceMode::VelocityChange);
        platform->AddTorque({0, 500, 0});
        Steps(1);
    }
    EXPECT_NEAR((platform->position() - Vector3(0, 2, 0)).magnitude(), 0.0f, 1e-5f);
    EXPECT_TRUE(platform->rotation() == Quaternion::identity);
    EXPECT_NEAR(ball->position().x, 3.0f, 1e-5f);

    // Moved by physics moves, it carries the ball away.
    for (int i = 1; i <= 50; ++i) {
        platform->MovePosition({i * 0.1f, 2, 0});
        Steps(1);
    }
    EXPECT_NEAR(platform->position().x, 5.0f, 1e-4f);
    EXPECT_GT(ball->position().x, 6.0f);
    EXPECT_GT(ball->velocity().x, 1.0f);

    // Back to dynamic it falls.
    platform->SetIsKinematic(false);
    Steps(50);
    EXPECT_LT(platform->position().y, 0.0f);
}

TEST_F(Bodies, ForcesAccelerationsAndImpulses) {
    Physics::SetGravity(Vector3::zero);
    struct Case {
        ForceMode mode;
        float amount;
        float expectedSpeed;  // after one step, for a 4 kg body
    };
    const Case cases[] = {{ForceMode::Force, 400.0f, 400.0f / 4.0f * 0.02f},
                          {ForceMode::Acceleration, 100.0f, 100.0f * 0.02f},
                          {ForceMode::Impulse, 8.0f, 2.0f},
                          {ForceMode::VelocityChange, 3.0f, 3.0f}};
    float z = 0.0f;
    for (const Case& c : cases) {
        Rigidbody* rb = Ball("Ball", {0, 0, z}, 0.4f, 4.0f);
        z += 5.0f;
        Steps(1);
        rb->AddForce({c.amount, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-3f) << static_cast<int>(c.mode);
    }
}

TEST_F(Bodies, DragSlowsALongAsItShould) {
    Physics::SetGravity(Vector3::zero);
    Rigidbody* rb = Ball("Ball", {0, 0, 0});
    rb->SetDrag(1.0f);
    rb->SetVelocity({10, 0, 0});
    Steps(50);
    // 1 / (1 + drag·dt) per step, 50 steps.
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / 1.02f, 50.0f), 0.02f);
}

TEST_F(Bodies, RotationFreezeActsAboutTheLocalAxisAndSpinIsCapped) {
    Physics::SetGravity(Vector3::zero);
    Rigidbody* rb = BoxBody("Bike", {0, 0, 0}, {0.5f, 1, 2});
    rb->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // local z is world x now
    rb->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
    rb->SetMaxAngularVelocity(2.0f);
    Steps(1);
    rb->SetAngularVelocity({3, 0, 0});  // about world x: the bike's roll axis
    Steps(20);
    EXPECT_NEAR(rb->rotation().eulerAngles().z, 0.0f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-4f);

    rb->SetAngularVelocity({0, 5, 0});  // yaw is free, but capped
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().y, 2.0f, 1e-4f);
    // A torque about the roll axis does nothing either.
    rb->SetAngularVelocity(Vector3::zero);
    rb->AddTorque(rb->transform()->forward() * 1000.0f);
    Steps(5);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-4f);
}

// A body locked against roll that pitches and yaws at once, in the air and on landing, keeps its
// energy: the locked axis has no inertia to turn with, and nothing may be made of that.
TEST_F(Bodies, ABodyLockedAgainstRollTumblesAndLandsWithoutGainingEnergy) {
    struct Case {
        Vector3 spin;  // rad/s, world axes
        float drop;    // metres above the ground
    };
    Ground(0.0f);
    for (Case c :
         {Case{{1.5f, 1.5f, 0}, 15.0f}, Case{{0.3f, -1.8f, 0.5f}, 6.0f}, Case{{-1, 0.5f, 0}, 2.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.spin.x << " " << c.spin.y << " " << c.spin.z);
        Rigidbody* rb = BoxBody("Bike", {0, c.drop, 0}, {0.44f, 0.62f, 2.0f}, 800.0f);
        rb->transform()->SetRotation(Quaternion::Euler(-10, 30, 0));
        rb->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
        rb->SetMaxAngularVelocity(2.0f);
        Steps(1);
        rb->SetAngularVelocity(c.spin);
        auto energy = [&] {
            Vector3 w = Quaternion::Inverse(rb->rotation()) * rb->angularVelocity();
            Vector3 i = rb->inertiaTensor();
            return 0.5f * rb->mass() * rb->velocity().sqrMagnitude() +
                   0.5f * (i.x * w.x * w.x + i.y * w.y * w.y + i.z * w.z * w.z) +
                   rb->mass() * 9.81f * rb->worldCenterOfMass().y;
        };
        float worst = 0.0f, highest = -1e9f;
        for (int i = 0; i < 300; ++i) {
            float before = energy();
            Steps(1);
            worst = std::max(worst, energy() - before);
            highest = std::max(highest, rb->position().y);
        }
        EXPECT_LT(worst, 1000.0f);  // joules in one step (contact recovery), of an 800 kg body
        EXPECT_LT(highest, c.drop + 0.5f);
        EXPECT_LT(rb->position().y, 1.5f);
        EXPECT_LT(Vector2(rb->position().x, rb->position().z).magnitude(), 5.0f);
        rb->gameObject()->SetActive(false);
    }
}

TEST_F(Bodies, ChildCollidersFormOneCompoundWithItsCentreOfMass) {
    Ground(0.0f);
    auto* go = GameObject::Create("Dumbbell");
    go->transform()->SetPosition({0, 3, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(10.0f);
    for (float x : {-1.0f, 1.0f}) {
        auto* end = GameObject::Create("End", go->transform());
        end->transform()->SetLocalPosition({x, 0, 0});
        end->AddComponent<SphereCollider>()->SetRadius(0.25f);
    }
    Steps(1);
    EXPECT_NEAR(rb->centerOfMass().magnitude(), 0.0f, 1e-5f);
    Steps(100);
    EXPECT_NEAR(rb->position().y, 0.25f, 0.02f);
    EXPECT_NEAR(rb->rotation().eulerAngles().z, 0.0f, 0.5f);

    // A centre of mass under one end makes a pushed body turn about that end.
    Physics::SetGravity(Vector3::zero);
    rb->SetCenterOfMass({1, 0, 0});
    EXPECT_NEAR((rb->worldCenterOfMass() - rb->transform()->TransformPoint({1, 0, 0})).magnitude(), 0.0f,
                1e-4f);
    rb->SetVelocity(Vector3::zero);
    rb->AddForceAtPosition({0, 0, 50}, rb->transform()->TransformPoint({-1, 0, 0}), ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(std::fabs(rb->angularVelocity().y), 0.5f);
}

TEST_F(Bodies, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    Physics::SetGravity(Vector3::zero);
    Rigidbody* rb = Ball("Ball", {0, 0, 0});
    rb->SetVelocity({1, 0, 0});
    Steps(5);
    rb->transform()->SetPosition({100, 5, 0});
    Steps(1);
    EXPECT_NEAR(rb->position().x, 100.02f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
    rb->SetPosition({-3, 0, 0});
    EXPECT_NEAR(rb->transform()->position().x, -3.0f, 1e-6f);
}

TEST_F(Bodies, InterpolationSmoothsRenderingBetweenSteps) {
    Physics::SetGravity(Vector3::zero);
    Rigidbody* rb = Ball("Ball", {0, 0, 0});
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    auto* probe = rb->gameObject()->AddComponent<PoseProbe>();
    probe->rb = rb;
    rb->SetVelocity({6, 0, 0});
    for (int i = 0; i < 120; ++i) world.Frame(1.0f / 144.0f);  // frames shorter than a step

    EXPECT_EQ(probe->fixedMismatches, 0);  // physics code sees the step pose
    ASSERT_GT(probe->lateX.size(), 100u);
    // Rendering sees evenly spaced poses: 6 m/s over 1/144 s each frame, never a frame standing still.
    for (size_t i = 20; i < probe->lateX.size(); ++i)
        EXPECT_NEAR(probe->lateX[i] - probe->lateX[i - 1], 6.0f / 144.0f, 1e-3f) << i;
    // Without interpolation the same body moves in 50 Hz jumps.
    rb->SetInterpolation(RigidbodyInterpolation::None);
    world.Frame(1.0f / 144.0f);
    probe->lateX.clear();
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 144.0f);
    int still = 0;
    for (size_t i = 1; i < probe->lateX.size(); ++i) still += probe->lateX[i] == probe->lateX[i - 1];
    EXPECT_GT(still, 10);
}

// The wheel collider: suspension rest point, longitudinal and sideways slip.
#include "PhysicsFixture.h"
#include "platform/physics/TyreModel.h"
#include "platform/physics/WheelCollider.h"

using namespace kv;

namespace {

// Builds a cart on four wheel colliders for tests of suspension, slip and free spin. Most tests
// let the cart settle on the ground, apply torque or steering, and then read each wheel's
// WheelHit.
class Wheels : public kvtest::PhysicsTest {
protected:
    // Holds the wheels of the cart built last, since Cart empties it first. Indexes 0 and 1 are
    // the front wheels, 2 and 3 the rear.
    std::vector<WheelCollider*> wheels;

    // A four-wheeled cart, 1.2 m wide, 2 m between the axles; wheels ordered front-left, front-right,
    // rear-left, rear-right.
    Rigidbody* Cart(Vector3 pos, JointSpring spring, float mass = 400.0f) {
        auto* go = GameObject::Create("Cart");
        go->transform()->SetPosition(pos);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        auto* hull = GameObject::Create("Hull", go->transform());
        // The box is 0.3 m high, so its underside is 0.45 m above the cart's origin, level with
        // the wheel objects.
        hull->transform()->SetLocalPosition({0, 0.6f, 0});
        hull->AddComponent<BoxCollider>()->SetSize({1.2f, 0.3f, 2.4f});
        wheels.clear();
        // Front axle first, then left before right: this nesting gives the wheel order the tests
        // index by.
        for (float z : {1.0f, -1.0f}) {
            for (float x : {-0.6f, 0.6f}) {
                auto* w = GameObject::Create("Wheel", go->transform());
                w->transform()->SetLocalPosition({x, 0.45f, z});
                auto* wc = w->AddComponent<WheelCollider>();
                wc->SetRadius(0.3f);
                wc->SetSuspensionDistance(0.2f);
                wc->SetSuspensionSpring(spring);
                wheels.push_back(wc);
            }
        }
        return rb;
    }
};

struct SettleCase {
    float spring;  // N/m
    float damper;  // N·s/m
    // The expected compression at rest, as a share of the suspension travel rather than in metres:
    // 0.8 would be more than the 0.2 m the wheel has.
    float target;
    float mass;  // kg
};

class WheelSettling : public Wheels, public ::testing::WithParamInterface<SettleCase> {};

}  // namespace

TEST_P(WheelSettling, AtRestEveryWheelSitsAtTheSuspensionTarget) {
    SettleCase c = GetParam();
    Ground(0.0f);
    Rigidbody* cart = Cart({0, 0.6f, 0}, {c.spring, c.damper, c.target}, c.mass);
    for (WheelCollider* w : wheels) w->SetBrakeTorque(200.0f);  // parked: the landing must not roll it away
    // Five seconds for the landing to die out. The next 50 steps measure only what movement is
    // left.
    Steps(250);
    // Starting values beyond any real height, so the first sample replaces both.
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        lowest = std::min(lowest, cart->position().y);
        highest = std::max(highest, cart->position().y);
    }
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        // The rest point must follow the target, not the load. A plain spring of 12000 N/m under
        // 75 kg would give way by 736 / 12000 = 0.061 m, about 0.31 of the travel, yet that case
        // expects 0.8.
        EXPECT_NEAR(w->compression(), c.target, 0.01f);
        EXPECT_NEAR(w->sprungMass(), c.mass / 4.0f, 1e-2f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        // For the 1000 kg cart each wheel carries 250 · 9.81 = 2452.5 N, and the tolerance is 50
        // N.
        EXPECT_NEAR(hit.force, c.mass / 4.0f * 9.81f, c.mass * 0.05f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
    EXPECT_LT(highest - lowest, 1e-4f);  // still: no jitter
    EXPECT_LT(cart->velocity().magnitude(), 1e-3f);
    EXPECT_LT(cart->angularVelocity().magnitude(), 1e-3f);
}

// Stiffness, damping, target and mass all vary, so a result tuned to one load would fail
// elsewhere.
INSTANTIATE_TEST_SUITE_P(Springs, WheelSettling,
                         ::testing::Values(SettleCase{35000, 4500, 0.5f, 400},
                                           SettleCase{60000, 4500, 0.3f, 1000},
                                           SettleCase{12000, 2000, 0.8f, 300},
                                           SettleCase{90000, 6000, 0.1f, 600}));

TEST_F(Wheels, SpinningFasterThanTheGroundRaisesTheForwardSlip) {
    Ground(0.0f);
    Rigidbody* cart = Cart({0, 0.6f, 0}, {35000, 4500, 0.5f});
    Steps(100);
    // With the body frozen, the slip can come only from the wheel's own spin.
    cart->SetConstraints(RigidbodyConstraints::FreezeAll);  // held in place: the ground does not move
    WheelCollider* w = wheels[2];
    w->SetMotorTorque(600.0f);  // well past what the tyre can hold at this load
    // Starting from zero makes the first step's slip have to be positive; after that each step
    // must beat the one before.
    float previous = 0.0f;
    WheelHit hit;
    for (int i = 0; i < 25; ++i) {
        Steps(1);
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_GT(hit.forwardSlip, previous) << i;
        EXPECT_GT(w->rpm(), 0.0f);
        previous = hit.forwardSlip;
    }
    // Still the hit from the last step of the loop.
    EXPECT_GT(hit.forwardSlip, w->forwardFriction().asymptoteSlip);
    // Past the asymptote the tyre pulls with the asymptote's share of its load.
    EXPECT_NEAR(cart->GetPointVelocity(hit.point).magnitude(), 0.0f, 1e-4f);
    // The other wheels roll with the ground: no slip at all.
    ASSERT_TRUE(wheels[3]->GetGroundHit(hit));
    // Wheel 3 had no motor torque and the cart stands still, so it has nothing to slip against.
    EXPECT_NEAR(hit.forwardSlip, 0.0f, 1e-3f);
}

TEST_F(Wheels, MoreTorqueMeansMoreSlip) {
    float slips[3];
    const float torques[3] = {100.0f, 250.0f, 500.0f};
    for (int k = 0; k < 3; ++k) {
        // Each torque gets its own world and a new cart, so no speed or wheel spin carries over
        // from the previous run.
        World w;
        auto* ownPhysics = w.AddSubsystem<PhysicsWorld>();
        (void)ownPhysics;
        Ground(0.0f);
        Rigidbody* cart = Cart({0, 0.6f, 0}, {35000, 4500, 0.5f});
        // Frames go through w because Steps would advance the fixture's world instead. One second
        // lets the cart settle before it is driven.
        for (int i = 0; i < 50; ++i) w.Frame(Time::kFixedStep);
        // Both rear wheels get the same torque, so the cart pulls away straight. The slip is read
        // after 30 steps, or 0.6 s.
        for (WheelCollider* wc : {wheels[2], wheels[3]}) wc->SetMotorTorque(torques[k]);
        for (int i = 0; i < 30; ++i) w.Frame(Time::kFixedStep);
        WheelHit hit;
        ASSERT_TRUE(wheels[2]->GetGroundHit(hit));
        slips[k] = hit.forwardSlip;
        // Positive motor torque must drive the cart along +z, its forward direction.
        EXPECT_GT(cart->velocity().z, 0.1f);
    }
    EXPECT_GT(slips[0], 0.0f);
    EXPECT_GT(slips[1], slips[0]);
    EXPECT_GT(slips[2], slips[1]);
}

TEST_F(Wheels, HardTurnMakesTheTyresSlipSideways) {
    Ground(0.0f, {2000, 2, 2000});
    Rigidbody* cart = Cart({0, 0.6f, 0}, {35000, 4500, 0.5f});
    Steps(50);
    cart->SetVelocity({0, 0, 20});
    for (WheelCollider* w : wheels) w->SetMotorTorque(0.0f);
    // A few steps running straight give a baseline near zero, so the sideways slip measured later
    // comes from the steering.
    Steps(5);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_NEAR(hit.sidewaysSlip, 0.0f, 0.01f);  // straight on

    wheels[0]->SetSteerAngle(30.0f);
    wheels[1]->SetSteerAngle(30.0f);
    Steps(10);
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    // Turned right, the front tyres are dragged left across the road: a large slip angle.
    EXPECT_LT(hit.sidewaysSlip, -0.1f);
    // Forward is +z and right is +x, so a positive yaw rate is a turn to the right.
    EXPECT_GT(cart->angularVelocity().y, 0.3f);  // and the cart yaws into the turn
    ASSERT_TRUE(wheels[2]->GetGroundHit(hit));
    // The rear wheels aren't steered, but the yawing cart drags them sideways as well. Only the
    // size is checked, not the side.
    EXPECT_GT(std::fabs(hit.sidewaysSlip), 0.01f);
    // The rear wheel's sideways direction still points mostly along world +x, its right.
    EXPECT_GT(hit.sidewaysDir.x, 0.5f);
}

TEST_F(Wheels, InTheAirTheWheelHasNoHitAndOnlyTorquesAct) {
    Rigidbody* cart = Cart({0, 10.0f, 0}, {35000, 4500, 0.5f});
    // Without gravity, any speed the cart has at the end must have come from the wheels.
    cart->SetUseGravity(false);
    // Damping would take away some of the spin and spoil the exact value worked out below.
    wheels[0]->SetWheelDampingRate(0.0f);
    wheels[0]->SetMotorTorque(90.0f);
    Steps(10);
    WheelHit hit;
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.normal, Vector3::zero);
    // I = ½·20·0.3² = 0.9 kg·m²: 100 rad/s² for 0.2 s.
    EXPECT_NEAR(wheels[0]->angularVelocity(), 20.0f, 0.01f);
    wheels[0]->SetMotorTorque(0.0f);
    // In one 0.02 s step this brake could change the spin by 1e4 / 0.9 · 0.02 ≈ 222 rad/s, far
    // more than the 20 there is, so it has to stop at zero.
    wheels[0]->SetBrakeTorque(1e4f);
    Steps(1);
    EXPECT_EQ(wheels[0]->angularVelocity(), 0.0f);  // locked, not reversed
    // With no ground contact, motor and brake torque must not push the cart.
    EXPECT_NEAR(cart->velocity().magnitude(), 0.0f, 1e-6f);
}

// The solve that keeps the tyre forces from overshooting.
TEST(TyreModel, CurveAndImplicitForce) {
    WheelFrictionCurve curve;  // 0.4 → 1.0, 0.8 → 0.5
    EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
    EXPECT_NEAR(curve.Evaluate(0.4f), 1.0f, 1e-6f);
    // The curve depends on the size of the slip alone; the solver gives the force its sign.
    EXPECT_NEAR(curve.Evaluate(-0.4f), 1.0f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(0.8f), 0.5f, 1e-6f);
    // Past the asymptote the curve stays flat.
    EXPECT_NEAR(curve.Evaluate(5.0f), 0.5f, 1e-6f);
    // Grip rises with slip up to the peak at 0.4 and falls after it, which the next check covers.
    EXPECT_GT(curve.Evaluate(0.1f), curve.Evaluate(0.05f));
    EXPECT_GT(curve.Evaluate(0.5f), curve.Evaluate(0.7f));

    const float load = 1000.0f;
    struct Case {
        // slip0 is the slip before the tyre acts, and k is how much slip each newton removes. With
        // 0.01 and 1e-3, 10 N is enough to end the slip, though the load is 1000 N. With 5.0 and
        // 1e-6 the force hardly changes the slip, so the curve sets it: 1000 · 0.5 = 500 N.
        float slip0, k;
    };
    for (Case c :
         {Case{0.01f, 1e-3f}, Case{0.3f, 1e-5f}, Case{5.0f, 1e-6f}, Case{-2.0f, 1e-4f}, Case{0.2f, 1.0f}}) {
        TyreSolve s = SolveTyreForce(curve, load, c.slip0, c.k, false);
        // Self-consistent, same sign as the slip, never beyond what zeroes the slip.
        EXPECT_NEAR(std::fabs(s.force), load * curve.Evaluate(s.slip), 1.0f) << c.slip0;
        // A product of zero or more means the signs agree or one value is zero, so one check
        // serves positive and negative slip.
        EXPECT_GE(s.force * c.slip0, 0.0f);
        EXPECT_LE(std::fabs(s.force), std::fabs(c.slip0) / c.k + 1e-3f);
        // The slip left over may reach zero but not change sign; a force that overshot would make
        // the wheel swing back and forth between steps.
        EXPECT_GE(s.slip * c.slip0, 0.0f);
    }
    // A wheel with no load gives no force, however much it slips.
    EXPECT_EQ(SolveTyreForce(curve, 0.0f, 1.0f, 1e-3f, false).force, 0.0f);
    // A slip that isn't a number must give exactly zero, or the NaN would spread into the body's
    // velocity.
    EXPECT_EQ(SolveTyreForce(curve, load, NAN, 1e-3f, false).force, 0.0f);
}

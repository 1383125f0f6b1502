// The pushes the riding rules add on top of the wheels: boost, coasting drag, downforce, the heading
// assist and the slipstream; and the player's lean limit.
#include "BikeFixture.h"

using namespace kv;

namespace {

class Assists : public kvtest::BikeTest {
protected:
    // Velocity change over one physics step with the riding rules on, minus the same step with them
    // off (the frame's other forces cancel): what Ride pushed, in m/s.
    Vector3 RideDelta(const Vector3& velocity) {
        Vector3 p = bike->transform()->position();
        Quaternion q = bike->transform()->rotation();
        float speed = bike->currentSpeed;  // the frame recomputes it
        Vector3 with, without;
        for (bool on : {true, false}) {
            bike->currentSpeed = speed;
            bike->rigid->SetPosition(p);
            bike->rigid->SetRotation(q);
            bike->rigid->SetVelocity(velocity);
            bike->rigid->SetAngularVelocity(Vector3::zero);
            bike->controllable = on;
            bike->velocityDir = bike->transform()->InverseTransformDirection(velocity);
            world.Frame(Time::kFixedStep);
            (on ? with : without) = bike->rigid->velocity();
        }
        bike->controllable = true;
        return with - without;
    }
    // A bike floating without gravity: no tyre forces, only the controller's pushes and drag.
    void Floating() {
        Physics::SetGravity(Vector3::zero);
        Bike({0, 5, 0});
        bike->rigid->SetUseGravity(false);
    }
};

}  // namespace

TEST_F(Assists, BoostBrakePushAndCoastingDragAreFixedForces) {
    Floating();
    const float mass = bike->rigid->mass();
    const float dt = Time::kFixedStep;
    struct Case {
        float motor, brake, vz;  // inputs; forward speed, m/s
        float push;              // N along the bike's forward axis
    };
    for (Case c : {Case{1.0f, 0.0f, 10.0f, 2000.0f},      // boost below the limit
                   Case{0.3f, 0.0f, 10.0f, 2000.0f},      // whatever the throttle
                   Case{0.0f, 0.0f, 10.0f, -250.0f},      // coasting: against the motion
                   Case{0.0f, 0.0f, -10.0f, 250.0f},      // coasting backwards
                   Case{0.0f, 0.0f, 0.8f, 0.0f},          // slower than 1 m/s: no drag
                   Case{0.0f, 0.1f, 10.0f, -8000.0f},     // brake push, however light
                   Case{0.0f, 1.0f, 10.0f, -8000.0f},     // ... or hard
                   Case{1.0f, 1.0f, 10.0f, -6000.0f}}) {  // both: boost and brake push
        bike->motorInput = c.motor;
        bike->brakeInput = c.brake;
        bike->reversing = false;
        bike->currentSpeed = std::fabs(c.vz) * 2.237f;
        Vector3 d = RideDelta({0, 0, c.vz});
        EXPECT_NEAR(d.z, c.push / mass * dt, 1e-4f) << c.motor << " " << c.brake << " " << c.vz;
        EXPECT_NEAR(d.x, 0.0f, 1e-5f);
    }
    // Above the limit no boost.
    bike->motorInput = 1.0f;
    bike->brakeInput = 0.0f;
    bike->currentSpeed = 151.0f;
    EXPECT_NEAR(RideDelta({0, 0, 151.0f / 2.237f}).z, 0.0f, 1e-4f);
}

TEST_F(Assists, DownforceGrowsWithSpeed) {
    Floating();
    bike->controllable = false;
    for (float speed : {0.0f, 10.0f, 40.0f}) {
        bike->rigid->SetVelocity({0, 0, speed});
        world.Frame(Time::kFixedStep);
        float expected = -100.0f * speed / bike->rigid->mass() * Time::kFixedStep;
        EXPECT_NEAR(bike->rigid->velocity().y, expected, 1e-4f) << speed;
    }
}

TEST_F(Assists, HeadingChangesCarryTheVelocityHalfWayOnTheGroundOnly) {
    Road();
    Bike();
    bike->motorInput = 0.0f;
    bike->brakeInput = 0.0f;
    struct Case {
        float last, heading;  // degrees
        float turn;           // degrees the velocity turns
    };
    for (Case c :
         {Case{0, 4, 2}, Case{10, 6, -2}, Case{0, 9.9f, 4.95f}, Case{0, 12, 0}, Case{350, 359, 4.5f}}) {
        bike->transform()->SetRotation(Quaternion::Euler(0, c.heading, 0));
        bike->currentRotation = c.last;
        Vector3 v = Quaternion::Euler(0, c.heading, 0) * Vector3(0, 0, 10);
        bike->rigid->SetVelocity(v);
        bike->SteerHelper();
        Vector3 after = bike->rigid->velocity();
        EXPECT_NEAR(Vector3::SignedAngle(v, after, Vector3::up), c.turn, 1e-2f) << c.last << " " << c.heading;
        EXPECT_NEAR(bike->currentRotation, c.heading, 1e-3f);
    }
    // In the air: no assist, and the last heading is kept.
    bike->transform()->SetRotation(Quaternion::identity);
    Steps(5);
    bike->rigid->SetPosition({0, 4, 0});
    bike->rigid->SetUseGravity(false);
    bike->rigid->SetVelocity({0, 0, 10});
    Steps(2);
    ASSERT_FALSE(bike->frontWheelCollider->isGrounded());
    bike->currentRotation = 3.0f;
    Vector3 flying = bike->rigid->velocity();
    bike->SteerHelper();
    EXPECT_EQ(bike->currentRotation, 3.0f);
    EXPECT_EQ(bike->rigid->velocity(), flying);
}

TEST_F(Assists, SlipstreamPullsOnlyBehindAnotherRacerAtSpeedWithTheThrottleOpen) {
    Physics::SetGravity(Vector3::zero);
    Motorbike_Controller* ahead = CreateMotorbike("Ahead", MotorbikeTuning{});
    ahead->transform()->SetPosition({0, 5, 10});
    Bike({0, 5, 0});
    for (Motorbike_Controller* b : {bike, ahead}) b->rigid->SetUseGravity(false);
    ahead->controllable = false;
    ahead->rigid->SetIsKinematic(true);
    bike->enableSlipstream = true;
    bool racers = true;
    BikeRaceLink::isRacer = [&racers](const GameObject& root) {
        return racers && root.GetComponent<Motorbike_Controller>() != nullptr;
    };
    struct Case {
        float speed, motor;
        bool racer;
        float accel;  // m/s² forwards
    };
    const float boost = 2000.0f / bike->rigid->mass();
    for (Case c : {Case{60, 1, true, 2.5f + boost}, Case{40, 1, true, boost}, Case{60, 1, false, boost},
                   Case{60, 0, true, -250.0f / bike->rigid->mass()}}) {
        racers = c.racer;
        bike->motorInput = c.motor;
        bike->brakeInput = 0.0f;
        bike->currentSpeed = c.speed;
        Vector3 d = RideDelta({0, 0, 5});
        EXPECT_NEAR(d.z / Time::kFixedStep, c.accel, 1e-2f) << c.speed << " " << c.motor << " " << c.racer;
    }
    // A racer on the "IgnoreCollision" layer does not count.
    racers = true;
    bike->motorInput = 1.0f;
    bike->currentSpeed = 60.0f;
    int ignore = Physics::NameToLayer("IgnoreCollision");
    ASSERT_GE(ignore, 0);
    ahead->gameObject()->transform()->Find("Collider")->gameObject()->layer = ignore;
    EXPECT_NEAR(RideDelta({0, 0, 5}).z / Time::kFixedStep, boost, 1e-2f);
}

TEST_F(Assists, ThePlayersLeanLimitAndDirectionFollowTheSpeed) {
    Road();
    Bike();
    bike->controllable = true;
    struct Case {
        float speed, forward;  // bike's unit; velocityDir z, m/s
        float maxLean, direction;
    };
    bike->MovingDirection = 0.0f;
    for (Case c : {Case{0, 0.5f, 1, 0}, Case{40, 1, 10, 1}, Case{100, 0.5f, 25, 1}, Case{200, -0.99f, 28, 1},
                   Case{3, -1, 1, -1}, Case{2, 0.9f, 1, -1}}) {
        bike->currentSpeed = c.speed;
        bike->velocityDir = Vector3(0, 0, c.forward);
        bike->Ride();
        EXPECT_EQ(bike->maxLeanAngle, c.maxLean) << c.speed;
        EXPECT_EQ(bike->MovingDirection, c.direction) << c.speed << " " << c.forward;
    }
    bike->IsAi = true;  // computer riders keep their configured limit
    bike->maxLeanAngle = 40.0f;
    bike->currentSpeed = 100.0f;
    bike->Ride();
    EXPECT_EQ(bike->maxLeanAngle, 40.0f);
}

// The bike as a whole: landing, long rides, and how it accelerates, brakes and leans.
#include "BikeFixture.h"

using namespace kv;
using kvtest::Finite;

namespace {

// Both helpers look at the fixture's bike pointer, so a test that creates its own bike has to
// assign it there first.
class BikeRide : public kvtest::BikeTest {
protected:
    // Everything a bike shows to the game and the renderer, checked for NaN and infinity.
    ::testing::AssertionResult AllFinite() {
        Motorbike_Controller& b = *bike;
        float values[] = {b.currentSpeed,    b.currentSteerAngle, b.lean,     b.maxLeanAngle,   b.speedLimit,
                          b.currentRotation, b.nitroCapacity,     b.topSpeed, b.MovingDirection};
        for (float v : values)
            if (!Finite(v)) return ::testing::AssertionFailure() << "a controller value";
        if (!Finite(b.velocityDir) || !Finite(b.targetAngle))
            return ::testing::AssertionFailure() << "velocityDir";
        if (!Finite(b.rigid->velocity()) || !Finite(b.rigid->angularVelocity()) ||
            !Finite(b.rigid->position()) || !Finite(b.rigid->rotation()))
            return ::testing::AssertionFailure() << "the body";
        // Null parts are skipped, because one test takes the chassis, the handlebars and the wheel
        // models away.
        for (Transform* t : {b.transform(), b.chassis.get(), b.handlebars.get(), b.frontWheelTransform.get(),
                             b.rearWheelTransform.get()})
            if (t && (!Finite(t->position()) || !Finite(t->rotation())))
                return ::testing::AssertionFailure() << t->name();
        // Whether the wheel touches the ground is not asked here, so an airborne wheel has to
        // report finite numbers too.
        for (WheelCollider* w : {b.frontWheelCollider.get(), b.rearWheelCollider.get()}) {
            WheelHit h;
            w->GetGroundHit(h);
            if (!Finite(w->rpm()) || !Finite(h.forwardSlip) || !Finite(h.sidewaysSlip) || !Finite(h.force) ||
                !Finite(h.point))
                return ::testing::AssertionFailure() << w->name();
        }
        return ::testing::AssertionSuccess();
    }
    // The cosine of the tilt from vertical: 1 is upright, 0.99 about 8 degrees, 0.9 about 26
    // degrees.
    float Upright() const { return Vector3::Dot(bike->transform()->up(), Vector3::up); }
};

}  // namespace

TEST_F(BikeRide, DroppedFromEightMetresItLandsOnItsWheels) {
    Road();
    // No settling steps, so the loop below sees the fall from its first step.
    Bike({0, 8, 0}, false, 0);
    float lowest = 100.0f;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        lowest = std::min(lowest, bike->transform()->position().y);
        ASSERT_TRUE(AllFinite()) << i;
        ASSERT_GT(Upright(), 0.9f) << i;  // never tips over
    }
    // The bike's origin rests level with the road surface at y = 0, so this bounds how far the
    // landing pushes it below its resting height.
    EXPECT_GT(lowest, -0.45f);  // the bump stops caught it
    EXPECT_TRUE(bike->frontWheelCollider->isGrounded());
    EXPECT_TRUE(bike->rearWheelCollider->isGrounded());
    EXPECT_NEAR(bike->frontWheelCollider->compression(), 0.5f, 0.05f);
    EXPECT_NEAR(bike->rearWheelCollider->compression(), 0.5f, 0.05f);
    EXPECT_NEAR(bike->transform()->position().y, 0.0f, 0.03f);
    EXPECT_GT(Upright(), 0.999f);
    EXPECT_LT(std::fabs(bike->rigid->velocity().y), 0.05f);
}

TEST_F(BikeRide, SixtySecondsFlatOutStayFiniteUprightAndUnderTheLimit) {
    Road();
    Bike();
    bike->motorInput = 1.0f;
    bike->enableNitro = true;
    bike->enableSlipstream = true;
    float fastest = 0.0f;
    // 3600 frames of 1/60 s. Even at 170 mph, about 76 m/s, that covers some 4560 m, so the bike
    // stays on the road, which ends at z = 7500.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        world.Frame(1.0f / 60.0f);
        ASSERT_TRUE(AllFinite()) << frame;
        fastest = std::max(fastest, bike->currentSpeed);
        // Nitro whenever the tank is full: the limit moves to 170 and back.
        if (bike->nitroCapacity >= 1.0f) bike->usingNitro = true;
        // Between full and empty the flag stays as it is, so a burst started at 1.0 lasts until
        // the tank reaches 0 and the tank then refills before the next one.
        if (bike->nitroCapacity <= 0.0f) bike->usingNitro = false;
    }
    // Reaching 165 needs the nitro, since without it the boost ends near 150; the upper bound
    // leaves 2 mph for overshooting the 170 limit.
    EXPECT_GE(fastest, 165.0f);
    EXPECT_LE(fastest, 172.0f);
    EXPECT_GT(Upright(), 0.99f);
    EXPECT_NEAR(bike->transform()->position().x, 0.0f, 1.0f);  // straight on
    EXPECT_NEAR(bike->transform()->position().y, 0.0f, 0.1f);
    EXPECT_GT(bike->transform()->position().z, 3000.0f);
}

TEST_F(BikeRide, AcceleratesBrisklyBrakesNearOneGAndLeansIntoBends) {
    // 2000 m to either side, which leaves room for the bend at the end of the test.
    Road(4000);
    Bike();
    bike->motorInput = 1.0f;
    int steps = 0;
    while (SpeedMs() < 26.8f && steps < 1000) Steps(1), ++steps;  // 0 to 60 mph
    float zeroToSixty = steps * Time::kFixedStep;
    EXPECT_GT(zeroToSixty, 3.5f);
    EXPECT_LT(zeroToSixty, 6.5f);

    // Closed throttle (the controls send brake 0.1): from 60 mph to a stand.
    bike->motorInput = 0.0f;
    // A light brake is enough for a full stop: the brake push is the same 8000 N at 0.1 as at 1.0.
    bike->brakeInput = 0.1f;
    float start = SpeedMs();
    steps = 0;
    while (bike->velocityDir.z > 0.5f && steps < 1000) Steps(1), ++steps;
    // Mean deceleration in g: 26.8 m/s lost in 2.73 s gives 9.8 m/s², or 1.0. The loop ends at 0.5
    // m/s of forward speed, before the closed throttle can turn into reversing, so the result is
    // overstated by about 2 percent.
    float g = start / (steps * Time::kFixedStep) / 9.81f;
    EXPECT_GT(g, 0.8f);
    EXPECT_LT(g, 1.2f);

    // A steady right-hand bend at speed: the chassis leans right, the body stays level.
    bike->brakeInput = 0.0f;
    bike->motorInput = 1.0f;
    // Gets back up to speed from the stand before steering.
    Steps(400);
    bike->steerInput = 0.25f;
    Steps(150);
    // Leaning right is negative, while turning right is a positive rate about the y axis.
    EXPECT_LT(bike->lean, -10.0f);
    EXPECT_LE(bike->targetAngle.z, -0.08f);
    EXPECT_GT(bike->rigid->angularVelocity().y, 0.2f);
    EXPECT_NEAR(bike->transform()->eulerAngles().z, 0.0f, 1e-3f);
    bike->steerInput = 0.0f;
    Steps(150);
    EXPECT_NEAR(bike->lean, 0.0f, 2.0f);
    EXPECT_NEAR(bike->rigid->angularVelocity().y, 0.0f, 0.05f);
}

TEST_F(BikeRide, ABikeMissingAnEffectPartStillRides) {
    Road();
    const char* parts[] = {"brake lights", "chassis",  "handlebars",  "nitro group",
                           "audio",        "animator", "wheel models"};
    // Each round builds a fresh bike without one part and rides it through nitro, steering and
    // hard braking, so that the code using the part runs while it is null.
    for (const char* part : parts) {
        Motorbike_Controller* b = CreateMotorbike(part, MotorbikeTuning{});
        b->transform()->SetPosition({0, 0, 0});
        b->enableNitro = b->enableSlipstream = true;
        std::string p = part;
        // The part is taken away before the bike's first frame.
        if (p == "brake lights") b->brakelightGroup = nullptr;
        if (p == "chassis") b->chassis = nullptr;
        if (p == "handlebars") b->handlebars = nullptr;
        if (p == "nitro group") b->nitroGroup = nullptr;
        if (p == "audio") b->engineAudioSource = b->nitroAudioSource = nullptr;
        if (p == "animator") b->MyANim = nullptr;
        if (p == "wheel models") b->frontWheelTransform = b->rearWheelTransform = nullptr;
        bike = b;
        Steps(30);
        bike->nitroCapacity = 1.0f;
        bike->usingNitro = true;
        bike->motorInput = 1.0f;
        bike->steerInput = 0.3f;
        Steps(100);
        bike->motorInput = 0.0f;
        bike->brakeInput = 1.0f;
        Steps(100);
        EXPECT_TRUE(AllFinite()) << part;
        // Distance from the start at the origin in whatever direction, since the steering bends
        // the path.
        EXPECT_GT(bike->transform()->position().magnitude(), 5.0f) << part;
        bike->gameObject()->SetActive(false);  // out of the next one's way
    }
}

TEST_F(BikeRide, ACopyOfAnInactiveTemplateRidesOnItsOwnParts) {
    Road();
    Motorbike_Controller* original = CreateMotorbike("Template", MotorbikeTuning{});
    original->gameObject()->SetActive(false);
    Steps(5);
    GameObject* copy = Instantiate(original->gameObject(), {5, 0, 0}, Quaternion::identity);
    // The template was switched off before it was copied, so the copy is switched on explicitly.
    copy->SetActive(true);
    bike = copy->GetComponent<Motorbike_Controller>();
    ASSERT_NE(bike, nullptr);
    Steps(50);
    // Every part the controller drives is the copy's own.
    EXPECT_EQ(bike->rigid->gameObject(), copy);
    // A pointer still aimed at the template's parts would fail here, as those are not below the
    // copy's root.
    for (Transform* t : {bike->frontWheelCollider->transform(), bike->rearWheelCollider->transform(),
                         bike->chassis.get(), bike->nitroGroup->transform()})
        EXPECT_TRUE(t->IsChildOf(copy->transform())) << t->name();
    EXPECT_TRUE(bike->frontWheelCollider->isGrounded());
    EXPECT_EQ(bike->frontWheelCollider->attachedRigidbody(), bike->rigid.get());
    bike->motorInput = 1.0f;
    Steps(100);
    EXPECT_GT(bike->currentSpeed, 15.0f);
    EXPECT_NEAR(bike->transform()->position().x, 5.0f, 0.5f);
    // The throttle given to the copy must not move the template it came from.
    EXPECT_NEAR(original->transform()->position().z, 0.0f, 1e-6f);  // the template stays put
}

// A race gives its bike the garage's top speed before the bike's first frame; the tuning file's
// default top speed is only for a bike nobody gives one.
TEST_F(BikeRide, TheTopSpeedGivenBeforeTheFirstFrameIsTheBikesNotTheTuningsDefault) {
    Road();
    MotorbikeTuning tuning;
    tuning.defaultTopSpeed = 160.0f;
    struct Case {
        float garage;  // 0: none given
        float expected;
    };
    for (Case c : {Case{112.0f, 112.0f}, Case{0.0f, 160.0f}}) {
        SCOPED_TRACE(c.garage);
        bike = CreateMotorbike("Bike", tuning);
        // Set before the first world.Frame; in the second case topSpeed is left as CreateMotorbike
        // made it.
        if (c.garage > 0.0f) bike->topSpeed = c.garage;
        bike->motorInput = 1.0f;
        float fastest = 0.0f;
        // 50 seconds, long enough to level off at the top speed; at 160 mph, about 72 m/s, the
        // bike covers less than 3600 m of the road.
        for (int i = 0; i < 60 * 50; ++i) {
            world.Frame(1.0f / 60.0f);
            fastest = std::max(fastest, bike->currentSpeed);
        }
        EXPECT_NEAR(fastest, c.expected, 1.0f);
        // The last gear reaches 60 beyond the top speed in use, 172 for 112 and 220 for 160, so
        // the gears must be worked out from the given speed as well.
        EXPECT_EQ(bike->gearSpeeds.back(), c.expected + 60.0f);
        // Takes this bike off the road before the next case creates its own.
        bike->gameObject()->SetActive(false);
    }
}

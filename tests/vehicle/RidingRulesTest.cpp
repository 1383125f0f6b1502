// Braking, reversing, nitro and the effects that follow them, ridden on the flat.
#include "BikeFixture.h"

using namespace kv;

namespace {

// Collects what the bike sends to the two HUD hooks. Nothing is recorded until a test calls
// HudHooks, so an empty vector only proves silence after that call.
class Riding : public kvtest::BikeTest {
protected:
    std::vector<float> blur;
    std::vector<bool> streaks;
    // The lambdas hold this fixture's pointer and append in call order, so back() is the latest
    // value sent and size() counts the calls since the last clear.
    void HudHooks() {
        BikeRaceLink::setMotionBlur = [this](float b) { blur.push_back(b); };
        BikeRaceLink::showAirStreaks = [this](bool s) { streaks.push_back(s); };
    }
};

}  // namespace

TEST_F(Riding, ReleasedThrottleBrakesToAStandThenReversesSlowly) {
    Road();
    Bike();
    // Switched off by hand first, so finding it on after five steps shows that braking lit it.
    bike->brakelightGroup->SetActive(false);
    bike->rigid->SetVelocity(bike->transform()->forward() * 30.0f);
    bike->motorInput = 0.0f;
    bike->brakeInput = 0.1f;  // what the player's controls send with the throttle closed
    Steps(5);
    EXPECT_TRUE(bike->brakelightGroup->activeSelf());
    float previous = SpeedMs();
    // Starts at 5 because the steps ridden above belong to the stopping time. The cap of 1000
    // steps is 20 s, so a bike that never stops ends the loop and then fails the 4 s bound.
    int steps = 5;
    while (bike->velocityDir.z > 0.01f && steps < 1000) {
        Steps(1);
        ++steps;
        // Near a standstill the check is dropped, so small speed changes at the very end cannot
        // fail it.
        if (previous > 0.5f) {
            EXPECT_LE(SpeedMs(), previous + 1e-3f);  // slowing every step
        }
        previous = SpeedMs();
    }
    // From 30 m/s at about 1 g: near three seconds.
    float seconds = steps * Time::kFixedStep;
    EXPECT_GT(seconds, 2.5f);
    EXPECT_LT(seconds, 4.0f);

    // Standing, the same brake now reverses, held under 10 (mph).
    float fastest = 0.0f;
    // SpeedMs is compared only while the forward velocity is negative, which keeps any last
    // forward roll out of the reversing maximum.
    for (int i = 0; i < 1000; ++i) {
        Steps(1);
        if (bike->velocityDir.z < 0.0f) fastest = std::max(fastest, SpeedMs());
    }
    EXPECT_TRUE(bike->reversing);
    EXPECT_EQ(bike->speedLimit, 10.0f);
    EXPECT_LT(bike->velocityDir.z, -1.0f);
    EXPECT_EQ(bike->MovingDirection, -1.0f);
    // The brake input of 0.1 now acts as a reverse throttle: the torque is that share of
    // engineTorque with the sign turned.
    EXPECT_NEAR(bike->rearWheelCollider->motorTorque(), -0.1f * bike->engineTorque, 1e-3f);
    // The limiter acts once the rounded speed passes 10, so up to 10.5 in the bike's unit.
    EXPECT_LT(fastest, 10.5f / 2.237f + 0.05f);
    // With 2.237 mph to 1 m/s, 10 mph is 4.47 m/s, so the two bounds hold the top reversing speed
    // between about 3.97 and 4.74 m/s.
    EXPECT_GT(fastest, 10.0f / 2.237f - 0.5f);
    EXPECT_FALSE(bike->brakelightGroup->activeSelf());  // reversing is not braking
}

TEST_F(Riding, FullTankBurnsInFourSecondsAndRefillsInTen) {
    Road();
    Bike();
    HudHooks();
    bike->enableNitro = true;
    bike->nitroCapacity = 1.0f;
    bike->motorInput = 1.0f;
    bike->usingNitro = true;
    auto emitters = bike->nitroGroup->GetComponentsInChildren<BikeParticleEmitter>();
    ASSERT_EQ(emitters.size(), 2u);
    EXPECT_FALSE(emitters[0]->emissionEnabled);

    // 100 steps of 0.02 s are 2 s, half of the four-second burn, so half a tank is left. The
    // tolerance of 0.006 is just over the 0.005 that one step burns.
    Steps(100);
    EXPECT_NEAR(bike->nitroCapacity, 0.5f, 0.006f);
    EXPECT_EQ(bike->topSpeed, 170.0f);
    EXPECT_TRUE(bike->nitroAudioSource->isPlaying());
    EXPECT_GT(bike->nitroAudioSource->pitch, 1.2f);
    // The emitter gives one particle for each burning step, so the count doubles as a count of
    // burning steps.
    EXPECT_EQ(emitters[0]->emitted, 100);
    ASSERT_FALSE(blur.empty());
    EXPECT_EQ(blur.back(), 0.5f);
    EXPECT_TRUE(streaks.back());
    Steps(100);
    EXPECT_NEAR(bike->nitroCapacity, 0.0f, 0.006f);

    // Still holding the switch on an empty tank: no burn and no refill.
    Steps(50);
    EXPECT_EQ(bike->nitroCapacity, 0.0f);
    EXPECT_EQ(bike->topSpeed, 150.0f);
    // The burn takes 200 steps; one more is allowed for a remainder that rounding may leave in the
    // tank.
    EXPECT_LE(emitters[0]->emitted, 201);

    // Refilling needs the switch released. 250 steps are 5 s, half of the ten-second refill, which
    // gives 0.5.
    bike->usingNitro = false;
    Steps(250);
    EXPECT_NEAR(bike->nitroCapacity, 0.5f, 0.006f);
    Steps(250);
    EXPECT_NEAR(bike->nitroCapacity, 1.0f, 1e-4f);
    // The level was only near full before; these extra steps bring it to the limit, so the next
    // comparison can be exact.
    Steps(5);
    EXPECT_EQ(bike->nitroCapacity, 1.0f);  // never above a full tank
    EXPECT_LT(bike->nitroAudioSource->volume, 0.05f);
}

TEST_F(Riding, NitroNeedsTheThrottleAndShowsNoHudOnComputerRiders) {
    Road();
    Bike({0, 0, 0}, true);
    HudHooks();
    bike->enableNitro = true;
    bike->nitroCapacity = 1.0f;
    bike->usingNitro = true;
    bike->motorInput = 0.0f;
    Steps(50);
    EXPECT_EQ(bike->nitroCapacity, 1.0f);  // closed throttle: nothing burns, nothing refills
    bike->motorInput = 1.0f;
    // One second of burning takes a quarter of the tank. The hooks were set before it, so the
    // empty vectors below cover a real burn.
    Steps(50);
    EXPECT_NEAR(bike->nitroCapacity, 0.75f, 0.006f);
    EXPECT_TRUE(blur.empty());
    EXPECT_TRUE(streaks.empty());
}

TEST_F(Riding, HudEffectsFollowTheSpeedAndStopDuringReplays) {
    Road();
    Bike();
    HudHooks();
    bike->enableNitro = true;
    struct Case {
        float speed;
        float blur;
        bool streaks;
    };
    // Nitro is called directly, with no step between setting the speed and reading the result. The
    // 99 and 100 cases sit on either side of the change to stronger blur and streaks.
    for (Case c :
         {Case{50, 0.0f, false}, Case{70, 0.1f, false}, Case{99, 0.1f, false}, Case{100, 0.2f, true}}) {
        blur.clear();
        streaks.clear();
        bike->currentSpeed = c.speed;
        bike->Nitro();
        ASSERT_EQ(blur.size(), 1u);
        EXPECT_EQ(blur[0], c.blur) << c.speed;
        EXPECT_EQ(streaks[0], c.streaks) << c.speed;
    }
    BikeRaceLink::replayPlaying = [] { return true; };
    // Drops the value left by the last case, so anything found afterwards was sent during the
    // replay.
    blur.clear();
    bike->currentSpeed = 120.0f;
    bike->Nitro();
    EXPECT_TRUE(blur.empty());
}

TEST_F(Riding, WheelEffectsSetUpTheirWheelsAndReceiveSkids) {
    Road(4000);
    Bike();
    for (WheelCollider* wc : {bike->frontWheelCollider.get(), bike->rearWheelCollider.get()}) {
        EXPECT_EQ(wc->mass(), 150.0f);
        EXPECT_EQ(wc->suspensionSpring().spring, 60000.0f);
        EXPECT_EQ(wc->suspensionSpring().damper, 4500.0f);
        EXPECT_EQ(wc->suspensionSpring().targetPosition, 0.5f);  // kept from the template
        EXPECT_EQ(wc->wheelDampingRate(), 1.0f);
    }
    EXPECT_EQ(bike->rearWheelCollider->sidewaysFriction().stiffness, 1.0f + bike->traction);
    ASSERT_EQ(bike->wheelsComponent.size(), 2u);
    WheelEffects* front = bike->wheelsComponent[0];
    ASSERT_TRUE(front);
    EXPECT_EQ(front->gameObject(), bike->frontWheelCollider->gameObject());

    // Riding straight: no skid.
    bike->motorInput = 1.0f;
    Steps(200);
    EXPECT_EQ(front->skidRequests, 0);
    // Full lock at speed slides the front tyre.
    bike->steerInput = 1.0f;
    // The throttle is still open here, so the steering lock is applied to a bike that is already
    // moving fast.
    Steps(60);
    EXPECT_GT(front->skidRequests, 0);
    EXPECT_GE(std::fabs(front->lastSkid.sidewaysSlip), bike->sidewaySlipLimit);
    bike->steerInput = 0.0f;
    Steps(100);
    EXPECT_FALSE(front->skidding);
}

// What a bike sets up when it starts, and the per-frame work: engine sound, wheel models, drift flag.
#include "BikeFixture.h"

using namespace kv;

namespace {

class StartAndFrame : public kvtest::BikeTest {};

// A drift scorer riding along on the bike, remembering every flag it is given.
class DriftProbe : public Behaviour, public IDriftScorer {
public:
    std::vector<bool> flags;
    void SetDrifting(bool drifting) override { flags.push_back(drifting); }
};

}  // namespace

TEST_F(StartAndFrame, StartSetsUpTheBodyWheelsAudioAndAnEmptyTank) {
    Road();
    bike = CreateMotorbike("Bike", MotorbikeTuning{});
    bike->nitroCapacity = 0.7f;  // left over from a previous race
    bike->topSpeed = 120.0f;
    bike->engineSound = AudioClip::Create("engine", 1, 22050, std::vector<float>(220, 0.0f));
    Steps(2);
    EXPECT_EQ(bike->nitroCapacity, 0.0f);
    Rigidbody* rb = bike->rigid;
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotationZ);
    EXPECT_FLOAT_EQ(rb->drag(), 0.01f);
    EXPECT_EQ(rb->angularDrag(), 0.0f);
    EXPECT_EQ(rb->maxAngularVelocity(), 2.0f);
    EXPECT_EQ(rb->centerOfMass(), bike->centerOfMass);

    ASSERT_EQ(bike->wheelcolliderList.size(), 2u);
    EXPECT_EQ(bike->wheelcolliderList[0].get(), bike->frontWheelCollider.get());
    EXPECT_EQ(bike->wheelcolliderList[1].get(), bike->rearWheelCollider.get());
    EXPECT_EQ(bike->wheeltransformList[0].get(), bike->frontWheelTransform.get());
    EXPECT_EQ(bike->wheeltransformList[1].get(), bike->rearWheelTransform.get());

    for (BikeAudioSource* s : {bike->engineAudioSource.get(), bike->nitroAudioSource.get()}) {
        EXPECT_TRUE(s->loop);
        EXPECT_EQ(s->spatialBlend, 1.0f);
        EXPECT_EQ(s->minDistance, 3.0f);
    }
    EXPECT_EQ(bike->engineAudioSource->clip, bike->engineSound);

    EXPECT_EQ(bike->topspeedCache, 120.0f);
    EXPECT_EQ(bike->speedLimit, 120.0f);
    EXPECT_EQ(bike->nitroTopSpeed, 140.0f);
    EXPECT_FALSE(bike->brakelightGroup->activeSelf());
    EXPECT_TRUE(bike->nitroGroup->activeSelf());
    EXPECT_EQ(bike->gearSpeeds.back(), 180.0f);
    EXPECT_TRUE(bike->controllable);  // no race manager: free to ride
}

TEST_F(StartAndFrame, ALiveRaceManagerHoldsTheBikeUntilTheStart) {
    Road();
    BikeRaceLink::raceManagerLive = [] { return true; };
    Bike();
    EXPECT_FALSE(bike->controllable);
    bike->motorInput = 1.0f;
    bike->steerInput = 1.0f;
    Steps(50);
    EXPECT_EQ(bike->rearWheelCollider->motorTorque(), 0.0f);
    EXPECT_EQ(bike->frontWheelCollider->steerAngle(), 0.0f);
    EXPECT_LT(SpeedMs(), 0.05f);
    bike->controllable = true;  // the race starts
    Steps(50);
    EXPECT_GT(SpeedMs(), 1.0f);
}

TEST_F(StartAndFrame, EngineStartsOnceOnTheRaceSignalAndFollowsGearAndThrottle) {
    Road();
    Bike();
    BikeAudioSource* engine = bike->engineAudioSource;
    EXPECT_FALSE(engine->isPlaying());
    bool signal = false;
    BikeRaceLink::engineSoundStarted = [&signal] { return signal; };
    Steps(3);
    EXPECT_EQ(engine->playCount, 0);
    signal = true;
    Steps(3);
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_FALSE(bike->Ronce);
    EXPECT_EQ(engine->playCount, 1);  // once, not every frame

    // Pitch: speed over the start of the next band, plus one; moved 0.05 a frame at most.
    bike->controllable = false;  // keep the speed where the test puts it
    engine->pitch = 1.0f;
    engine->volume = 0.3f;
    bike->currentGear = 3;
    bike->currentSpeed = 60.0f;  // gear 3 runs to 75
    bike->motorInput = 1.0f;
    bike->EngineSound();
    EXPECT_NEAR(engine->pitch, 1.05f, 1e-5f);
    EXPECT_NEAR(engine->volume, 0.35f, 1e-5f);
    for (int i = 0; i < 40; ++i) bike->EngineSound();
    EXPECT_NEAR(engine->pitch, 60.0f / 75.0f + 1.0f, 1e-5f);
    EXPECT_NEAR(engine->volume, 0.6f, 1e-5f);  // 1.2 wanted, held at 0.6
    bike->motorInput = 0.0f;
    for (int i = 0; i < 40; ++i) bike->EngineSound();
    EXPECT_NEAR(engine->volume, 0.2f, 1e-5f);

    // A zero top speed gives zero bands: the pitch stays finite.
    bike->topSpeed = 0.0f;
    bike->SetupGears();
    bike->currentSpeed = 5.0f;
    bike->EngineSound();
    EXPECT_TRUE(std::isfinite(engine->pitch));
}

TEST_F(StartAndFrame, WheelModelsSpinWithTheirCollidersAndTheFrontOnesSteer) {
    Road();
    Bike();
    bike->controllable = false;
    WheelCollider* front = bike->frontWheelCollider;
    front->SetSteerAngle(20.0f);
    bike->WheelAllignment();
    EXPECT_NEAR(bike->frontWheelTransform->localEulerAngles().y, 20.0f, 1e-3f);
    Quaternion bars = front->transform()->rotation() * Quaternion::Euler(0, 20, 0);
    EXPECT_NEAR(Quaternion::Angle(bike->handlebars->rotation(), bars), 0.0f, 0.05f);

    // Rolling at 10 m/s the rear model turns forwards by ω·dt each frame.
    bike->rigid->SetVelocity({0, 0, 10});
    Steps(20);
    WheelCollider* rear = bike->rearWheelCollider;
    ASSERT_GT(rear->rpm(), 100.0f);
    Quaternion before = bike->rearWheelTransform->localRotation();
    world.Frame(0.01f);  // no physics step in this frame: one turn of the model
    float expected = rear->rpm() / 60.0f * 360.0f * 0.01f;
    Quaternion turned = Quaternion::Inverse(before) * bike->rearWheelTransform->localRotation();
    float angle;
    Vector3 axis;
    turned.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, expected, 0.05f);
    EXPECT_NEAR(std::fabs(axis.x), 1.0f, 1e-3f);  // about the axle
}

// At any frame rate, with none, one or two physics steps a frame, a wheel model turns exactly as
// far as its wheel: the angle the collider turned, never that angle once a frame and once a step.
TEST_F(StartAndFrame, WheelModelsTurnAsFarAsTheirWheelsAtAnyFrameRate) {
    Road();
    Bike();
    bike->controllable = false;
    for (float frame : {1.0f / 60.0f, 1.0f / 144.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(::testing::Message() << 1.0f / frame << " frames a second");
        bike->rigid->SetVelocity(bike->transform()->forward() * 12.0f);
        Steps(25);  // rolling, wheels up to speed
        WheelCollider* rear = bike->rearWheelCollider;
        Transform* model = bike->rearWheelTransform;
        float modelTurn = 0.0f, wheelTurn = 0.0f;  // degrees, summed frame by frame
        float lastWheel = rear->RenderSpinAngle();
        for (int i = 0; i < 90; ++i) {
            Quaternion before = model->localRotation();
            world.Frame(frame);
            float angle;
            Vector3 axis;
            (Quaternion::Inverse(before) * model->localRotation()).ToAngleAxis(angle, axis);
            float turn = std::fmod(axis.x >= 0.0f ? angle : -angle, 360.0f);  // about +x, the axle
            modelTurn += turn > 180.0f ? turn - 360.0f : (turn <= -180.0f ? turn + 360.0f : turn);
            float now = rear->RenderSpinAngle();
            wheelTurn += std::fmod(now - lastWheel + 360.0f, 360.0f);
            lastWheel = now;
        }
        ASSERT_GT(wheelTurn, 360.0f);  // it did roll
        EXPECT_NEAR(modelTurn, wheelTurn, 0.5f);
        // And the turn is the wheel's speed over the time: ω·r is the ground speed.
        float seconds = 90 * frame;
        EXPECT_NEAR(wheelTurn * Mathf::Deg2Rad * rear->radius() / seconds, SpeedMs(), 0.5f);
    }
}

TEST_F(StartAndFrame, TheDriftFlagFollowsTheLastWheelAndIsClearedInTheAir) {
    Road();
    Bike();
    auto* drift = bike->gameObject()->AddComponent<DriftProbe>();
    bike->controllable = false;
    // Sliding sideways: both tyres well past 0.2 of slip.
    auto slide = [this] {
        bike->rigid->SetVelocity((bike->transform()->right() + bike->transform()->forward()) * 8.0f);
    };
    slide();
    world.Frame(Time::kFixedStep);
    ASSERT_FALSE(drift->flags.empty());
    EXPECT_TRUE(drift->flags.back());
    Steps(100);
    EXPECT_FALSE(drift->flags.back());  // gripping again

    // Thrown up with the tyres still sliding sideways: the rear has no ground, so no drift.
    slide();
    Steps(1);
    ASSERT_TRUE(drift->flags.back());
    bike->rigid->SetPosition(bike->transform()->position() + Vector3(0, 3, 0));
    bike->rigid->SetUseGravity(false);
    Steps(2);
    ASSERT_FALSE(bike->rearWheelCollider->isGrounded());
    EXPECT_FALSE(drift->flags.back());
    EXPECT_FALSE(bike->wheelsComponent[1]->skidding);
}

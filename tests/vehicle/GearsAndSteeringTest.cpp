// Gear bands, shifting, the speed limiter and the steering angle.
#include "BikeFixture.h"

using namespace kv;

namespace {

class Gears : public kvtest::BikeTest {
protected:
    // The rear wheel turning forwards, as gears only go up while it does.
    void Rolling() {
        Road();
        Bike();
        bike->rigid->SetVelocity({0, 0, 10});
        Steps(10);
        ASSERT_GT(bike->rearWheelCollider->rpm(), 0.0f);
    }
    int GearAt(float speed) {
        bike->currentSpeed = speed;
        for (int i = 0; i < 8; ++i) bike->ShiftGears();  // one gear per call at most
        return bike->currentGear;
    }
};

struct BandCase {
    float topSpeed;
    int gears;
    std::vector<float> bands;
};

class GearBands : public kvtest::BikeTest, public ::testing::WithParamInterface<BandCase> {};

}  // namespace

TEST_P(GearBands, StartAtEvenSharesOfTopSpeedAndTheLastNeverEnds) {
    BandCase c = GetParam();
    Road();
    Bike();
    bike->topSpeed = c.topSpeed;
    bike->numberOfGears = c.gears;
    bike->currentGear = 4;
    bike->SetupGears();
    EXPECT_EQ(bike->gearSpeeds, c.bands);
    EXPECT_EQ(bike->currentGear, 1);
}

INSTANTIATE_TEST_SUITE_P(Bands, GearBands,
                         ::testing::Values(BandCase{150, 6, {0, 25, 50, 75, 100, 210}},
                                           BandCase{120, 4, {0, 30, 60, 180}}, BandCase{90, 1, {150}}));

TEST_F(Gears, TheSpeedPicksTheGearAndTheTopGearIsNeverReached) {
    Rolling();
    struct Case {
        float speed;
        int gear;
    };
    for (Case c : {Case{0, 1}, Case{24, 1}, Case{25, 2}, Case{60, 3}, Case{99, 4}, Case{110, 5}, Case{209, 5},
                   Case{400, 5}, Case{74, 3}, Case{10, 1}})
        EXPECT_EQ(GearAt(c.speed), c.gear) << c.speed;
}

TEST_F(Gears, NoUpshiftWhileTheRearWheelStandsStill) {
    Road();
    Bike();
    bike->controllable = false;
    bike->rearWheelCollider->SetBrakeTorque(500.0f);
    Steps(2);
    ASSERT_EQ(bike->rearWheelCollider->rpm(), 0.0f);
    EXPECT_EQ(GearAt(60), 1);
}

TEST_F(Gears, LimiterHoldsTheBodyAtTheSpeedLimitInTheBikesUnit) {
    Rolling();
    struct Case {
        SpeedUnit unit;
        float limitMs;  // 150 in that unit
    };
    for (Case c : {Case{SpeedUnit::MPH, 67.05f}, Case{SpeedUnit::KPH, 41.67f}}) {
        bike->_speedUnit = c.unit;
        bike->speedLimit = 150.0f;
        bike->rigid->SetVelocity({30, 5, 70});
        bike->currentSpeed = bike->CalculateSpeed();
        bike->rearWheelCollider->SetMotorTorque(800.0f);
        bike->SpeedLimiter();
        Vector3 v = bike->rigid->velocity();
        EXPECT_NEAR(v.magnitude(), c.limitMs, 0.01f);
        EXPECT_NEAR((v.normalized() - Vector3(30, 5, 70).normalized()).magnitude(), 0.0f, 1e-5f);  // same way
        EXPECT_EQ(bike->rearWheelCollider->motorTorque(), 0.0f);
    }
    // At or below the limit nothing changes.
    bike->rigid->SetVelocity({0, 0, 20});
    bike->currentSpeed = 150.0f;
    bike->SpeedLimiter();
    EXPECT_NEAR(bike->rigid->velocity().z, 20.0f, 1e-5f);
    // The speed is the last frame's: a bike stopped by a wall since then is not thrown back at the
    // limit (reversing starts at once, so the limit is 10 while the stale speed still reads 90).
    bike->_speedUnit = SpeedUnit::MPH;
    bike->speedLimit = 10.0f;
    bike->currentSpeed = 90.0f;
    bike->rigid->SetVelocity({0, 0.5f, -1});
    bike->rearWheelCollider->SetMotorTorque(-100.0f);
    bike->SpeedLimiter();
    EXPECT_NEAR((bike->rigid->velocity() - Vector3(0, 0.5f, -1)).magnitude(), 0.0f, 1e-5f);
    EXPECT_EQ(bike->rearWheelCollider->motorTorque(), 0.0f);
}

TEST_F(Gears, SteeringNarrowsToFiveSixthsAtTopSpeed) {
    Road();
    Bike();
    struct Case {
        float speed, input, available, wheel;
    };
    for (Case c :
         {Case{0, 1, 30, 30}, Case{150, 1, 25, 25}, Case{150, -0.5f, 25, -12.5f}, Case{450, 1, 15, 15},
          Case{900, 1, 15, 15}, Case{0, 2.5f, 30, 30}, Case{150, -2.0f, 25, -30}}) {
        bike->currentSpeed = c.speed;
        bike->steerInput = c.input;
        bike->Ride();
        EXPECT_NEAR(bike->currentSteerAngle, c.available, 1e-4f) << c.speed;
        EXPECT_NEAR(bike->frontWheelCollider->steerAngle(), c.wheel, 1e-4f) << c.speed << " " << c.input;
    }
    // A zero top speed (a knocked-out computer rider) gives the narrowest angle, never NaN.
    bike->topSpeed = 0.0f;
    bike->currentSpeed = 0.0f;
    bike->steerInput = 1.0f;
    bike->Ride();
    EXPECT_NEAR(bike->currentSteerAngle, 15.0f, 1e-4f);
}

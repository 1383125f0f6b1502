// A braked bike that stands on a slope stays where it stands: the brake holds the wheel within the
// tyre's solve, and a standing tyre grips statically instead of creeping at the slope's speed.
#include "BikeFixture.h"

using namespace kv;

namespace {

class Parked : public kvtest::BikeTest {
protected:
    // A plane through the origin tilted `pitch` degrees (positive: falling away along +z) and
    // `roll` degrees (positive: falling away to -x), then turned `yaw` degrees.
    void Slope(float pitch, float roll, float yaw) {
        auto* go = GameObject::Create("Slope");
        Quaternion tilt = Quaternion::Euler(0, yaw, 0) * Quaternion::Euler(pitch, 0, roll);
        go->transform()->SetRotation(tilt);
        go->transform()->SetPosition(tilt * Vector3(0, -1, 0));
        go->AddComponent<BoxCollider>()->SetSize({200, 2, 200});
    }
};

}  // namespace

TEST_F(Parked, ABrakedStandingBikeStaysPutOnSlopesUpToTwentyDegrees) {
    struct Case {
        float pitch, roll, yaw;  // degrees
        bool frontBrake;         // the rear alone is what the controller brakes
    };
    // Downhill at 20 degrees the rear alone carries too little of the weight to hold it all.
    const Case cases[] = {{5, 0, 0, false},   {10, 0, 0, false}, {20, 0, 0, true},
                          {-20, 0, 0, false}, {0, 10, 0, false}, {0, 20, 0, false},
                          {0, -20, 0, true},  {20, 0, 45, true}, {14, 14, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << " roll " << c.roll << " yaw " << c.yaw
                                          << (c.frontBrake ? " both brakes" : " rear brake"));
        Slope(c.pitch, c.roll, c.yaw);
        Bike({0, 0.05f, 0}, false, 1);
        bike->controllable = false;  // no riding rules: the brakes stay as set
        bike->rearWheelCollider->SetBrakeTorque(bike->brakeTorque);
        if (c.frontBrake) bike->frontWheelCollider->SetBrakeTorque(bike->brakeTorque);
        Steps(150);  // settled on its suspension
        ASSERT_TRUE(bike->rearWheelCollider->isGrounded());
        Vector3 parked = bike->transform()->position();
        Steps(500);  // ten seconds
        EXPECT_LT((bike->transform()->position() - parked).magnitude(), 0.01f);
        EXPECT_LT(bike->rigid->velocity().magnitude(), 0.005f);
        bike->gameObject()->SetActive(false);
        GameObject::Find("Slope")->SetActive(false);
    }
}

TEST_F(Parked, AnUnbrakedBikeStillRollsDownAndABrakedOneStillSkidsAtSpeed) {
    // Rolling: nothing holds a free wheel.
    auto* slope = GameObject::Create("Slope");
    slope->transform()->SetRotation(Quaternion::Euler(10, 0, 0));
    slope->transform()->SetPosition(Quaternion::Euler(10, 0, 0) * Vector3(0, -1, 0));
    slope->AddComponent<BoxCollider>()->SetSize({200, 2, 400});
    Bike({0, 0.05f, 0}, false, 1);
    bike->controllable = false;
    Steps(250);
    EXPECT_GT(bike->rigid->velocity().z, 5.0f);  // about g·sin 10° for 5 s, less the rolling losses

    // Skidding: at speed a locked wheel slides and slows the bike at what its grip gives.
    bike->rearWheelCollider->SetBrakeTorque(1e5f);
    bike->frontWheelCollider->SetBrakeTorque(1e5f);
    Steps(1);
    EXPECT_EQ(bike->rearWheelCollider->rpm(), 0.0f);
    WheelHit hit;
    bike->rearWheelCollider->GetGroundHit(hit);
    EXPECT_LT(hit.forwardSlip, -0.5f);
}

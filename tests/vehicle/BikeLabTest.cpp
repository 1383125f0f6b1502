// The BikeLab test ground: its course, and riding it from the keyboard.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Text.h"
#include "scenes/BikeLab.h"
#include "vehicle/BikeRaceLink.h"
#include "vehicle/Motorbike_Controller.h"

using namespace kv;

namespace {

class BikeLab : public ::testing::Test {
protected:
    World world;
    InputSystem* input = nullptr;
    Motorbike_Controller* bike = nullptr;

    void SetUp() override {
        Physics::ResetToDefaults();
        BikeRaceLink::Reset();
        input = world.AddSubsystem<InputSystem>();
        world.RegisterScene("BikeLab", 30, [](Scene& s) { BuildBikeLab(s); });
        ASSERT_TRUE(world.LoadSceneNow("BikeLab"));
        world.Frame(1.0f / 60.0f);
        GameObject* go = GameObject::Find("PlayerBike");
        ASSERT_NE(go, nullptr);
        bike = go->GetComponent<Motorbike_Controller>();
        ASSERT_NE(bike, nullptr);
    }
    std::string HitName(Vector3 from, Vector3 dir, RaycastHit& hit) {
        return Physics::Raycast(from, dir, hit, 500.0f) ? hit.collider->name() : "";
    }
};

}  // namespace

TEST_F(BikeLab, HasAThreeKilometreStraightABankedBendARampAndAThinWall) {
    EXPECT_NE(world.GetSubsystem<PhysicsWorld>(), nullptr);
    RaycastHit hit;
    for (float z : {10.0f, 1000.0f, 3050.0f}) {
        EXPECT_FALSE(HitName({0, 50, z}, Vector3::down, hit).empty()) << z;
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f) << z;
    }
    EXPECT_EQ(HitName({0, 50, 3250}, Vector3::down, hit), "Straight");
    // Half way round the bend the road leans in towards the bend's centre.
    EXPECT_EQ(HitName({120, 50, 3300 + 120 + 6}, Vector3::down, hit), "BankedBend");
    EXPECT_LT(hit.normal.z, -0.2f);
    EXPECT_GT(hit.point.y, 1.0f);
    EXPECT_EQ(HitName({240, 50, 3000}, Vector3::down, hit), "ReturnStraight");
    EXPECT_EQ(HitName({-60, 50, 55}, Vector3::down, hit), "Ramp");
    EXPECT_GT(hit.point.y, 2.5f);
    ASSERT_EQ(HitName({55, 1, 40}, Vector3::forward, hit), "Wall");
    float front = hit.point.z;
    ASSERT_EQ(HitName({55, 1, 80}, Vector3::back, hit), "Wall");
    EXPECT_NEAR(hit.point.z - front, 0.2f, 1e-3f);
}

TEST_F(BikeLab, TheKeyboardRidesTheBikeAndTheLabelFollows) {
    EXPECT_EQ(bike->gameObject()->tag, "Player");
    EXPECT_FALSE(bike->IsAi);
    input->SetKey("Up", true);
    world.RunFor(20.0f);
    EXPECT_GE(bike->currentSpeed, 140.0f);
    EXPECT_EQ(bike->currentGear, 5);
    EXPECT_NEAR(bike->transform()->position().x, 0.0f, 2.0f);
    EXPECT_GT(bike->transform()->position().z, 800.0f);
    auto* label = GameObject::Find("bikeLabStats")->GetComponent<Text>();
    EXPECT_NE(label->text().find(std::to_string(static_cast<int>(bike->currentSpeed)) + " MPH"),
              std::string::npos)
        << label->text();
    EXPECT_NE(label->text().find("GEAR 5"), std::string::npos);

    float tank = bike->nitroCapacity;
    ASSERT_GT(tank, 0.5f);  // filled up while riding
    input->SetKey("Left Shift", true);
    world.RunFor(1.0f);
    EXPECT_NEAR(bike->nitroCapacity, tank - 0.25f, 0.02f);
    EXPECT_EQ(bike->topSpeed, 170.0f);

    input->SetKey("Left Shift", false);
    input->SetKey("Up", false);
    world.RunFor(4.0f);
    EXPECT_LT(bike->currentSpeed, 100.0f);  // the closed throttle brakes

    input->SetKey("R", true);
    world.Frame(1.0f / 60.0f);
    input->SetKey("R", false);
    world.RunFor(0.5f);
    EXPECT_LT(bike->transform()->position().magnitude(), 0.5f);
}

// Flat out and unsteered down the straight, the bike meets the banked bend's outer barrier at about
// 25 degrees and 150 mph: the barrier stops it there, on the ground, never in the air above it. The
// rider lets go of the throttle once stopped.
TEST_F(BikeLab, AnUnsteeredRunIntoTheBendEndsOnTheGroundByTheOuterBarrier) {
    const Vector3 bendCentre(120.0f, 0.0f, 3300.0f);
    const float outerBarrier = 120.0f + 12.0f + 0.6f;  // metres from the centre
    input->SetKey("Up", true);
    float highest = -1e9f, fastest = 0.0f;
    int stopped = -1;
    RaycastHit hit;
    for (int frame = 0; frame < 60 * 80 && (stopped < 0 || frame < stopped + 60 * 5); ++frame) {
        world.Frame(1.0f / 60.0f);
        Vector3 p = bike->transform()->position();
        fastest = std::max(fastest, bike->currentSpeed);
        if (p.z < 3300.0f) continue;
        // Height above the ground right under the bike.
        ASSERT_TRUE(Physics::Raycast(p + Vector3::up * 20.0f, Vector3::down, hit, 60.0f)) << p.z;
        highest = std::max(highest, p.y - hit.point.y);
        if (stopped < 0 && bike->currentSpeed < 30.0f) {
            stopped = frame;
            input->SetKey("Up", false);
        }
    }
    EXPECT_GE(fastest, 145.0f);  // it did arrive flat out
    ASSERT_GE(stopped, 0) << "the barrier never took its speed";
    Vector3 p = bike->transform()->position();
    float fromCentre = Vector3(p.x - bendCentre.x, 0.0f, p.z - bendCentre.z).magnitude();
    EXPECT_NEAR(fromCentre, outerBarrier, 3.0f);
    EXPECT_LT(p.z, 3420.0f);   // in the bend's first quarter, where it hit
    EXPECT_LT(highest, 1.0f);  // never off the ground by more than the suspension's play
    ASSERT_TRUE(Physics::Raycast(p + Vector3::up * 5.0f, Vector3::down, hit, 20.0f));
    EXPECT_LT(p.y - hit.point.y, 0.3f);
    EXPECT_TRUE(bike->frontWheelCollider->isGrounded() && bike->rearWheelCollider->isGrounded());
    EXPECT_LE(bike->currentSpeed, 10.0f);  // at most the slow reverse a closed throttle gives
}

// Off the edge of the world the bike falls below the floor and is put back at the start, still.
// (The throttle is held: a bike with the coasting brake on and no forward speed is reversing, and
// the reverse limit holds its fall to 10 mph.)
TEST_F(BikeLab, ABikeThatFallsOffTheWorldIsPutBackAtTheStart) {
    auto* physics = world.GetSubsystem<PhysicsWorld>();
    input->SetKey("Up", true);
    bike->rigid->SetPosition({5000.0f, 2.0f, 0.0f});  // beyond the field
    bike->rigid->SetVelocity({30.0f, 0.0f, 0.0f});
    float lowest = 1e9f;
    int frame = 0;
    for (; frame < 60 * 10; ++frame) {
        world.Frame(1.0f / 60.0f);
        Vector3 p = bike->transform()->position();
        lowest = std::min(lowest, p.y);
        if (Vector3(p.x, 0.0f, p.z).magnitude() < 1.0f) break;
    }
    ASSERT_LT(frame, 60 * 10) << "never put back";
    EXPECT_LT(lowest, physics->floorY() + 2.0f);  // it did fall that far
    EXPECT_FALSE(physics->IsParked(*bike->rigid));
    EXPECT_NEAR(bike->transform()->position().y, 0.0f, 0.2f);
    EXPECT_LT(bike->rigid->velocity().magnitude(), 0.5f);
}

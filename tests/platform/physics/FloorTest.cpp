// The world's floor: a body that falls below it is reported once, and parked if nobody moves it.
#include "PhysicsFixture.h"

using namespace kv;

namespace {

class Floor : public kvtest::PhysicsTest {
protected:
    std::vector<std::string> reported;
    void SetUp() override {
        PhysicsTest::SetUp();
        physics->SetFloorY(-20.0f);
        Ground(0.0f, {20, 2, 20});
    }
    // A ball that rolls off the ground's edge at once.
    Rigidbody* Faller(const std::string& name) { return Ball(name, {15, 2, 0}); }
};

}  // namespace

TEST_F(Floor, ABodyBelowTheFloorIsReportedOnceAndParkedUntilMovedBack) {
    physics->SetBelowFloorHandler([this](Rigidbody& rb) { reported.push_back(rb.name()); });
    Rigidbody* ball = Faller("Ball");
    Rigidbody* kinematic = Ball("Kinematic", {0, -30, 0});
    kinematic->SetIsKinematic(true);
    Steps(200);  // 4 s: 80 m of fall at most
    ASSERT_EQ(reported, std::vector<std::string>{"Ball"});
    EXPECT_TRUE(physics->IsParked(*ball));
    EXPECT_FALSE(physics->IsParked(*kinematic));  // moved by code, never parked
    Vector3 parked = ball->position();
    EXPECT_LT(parked.y, -20.0f);
    EXPECT_GT(parked.y, -22.0f);  // caught within a step of crossing
    EXPECT_EQ(ball->velocity(), Vector3::zero);
    ball->AddForce({0, 0, 1000});  // pushed while parked: kept for nobody
    Steps(100);
    EXPECT_EQ(ball->position(), parked);
    EXPECT_EQ(reported.size(), 1u);

    // Put back on the ground, it is simulated again: it settles there.
    ball->SetPosition({0, 1, 0});
    EXPECT_FALSE(physics->IsParked(*ball));
    Steps(100);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball->position().z, 0.0f, 0.01f);
}

TEST_F(Floor, AHandlerThatPutsTheBodyBackKeepsItInTheSimulation) {
    physics->SetBelowFloorHandler([this](Rigidbody& rb) {
        reported.push_back(rb.name());
        rb.SetVelocity(Vector3::zero);
        rb.SetPosition({0, 1, 0});
    });
    Rigidbody* ball = Faller("Ball");
    Steps(200);
    EXPECT_EQ(reported, std::vector<std::string>{"Ball"});
    EXPECT_FALSE(physics->IsParked(*ball));
    EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);

    // A handler that destroys the body, or none at all: nothing is left behind to simulate.
    physics->SetBelowFloorHandler([](Rigidbody& rb) { Destroy(rb.gameObject()); });
    Faller("Doomed");
    Steps(200);
    EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
    physics->SetBelowFloorHandler(nullptr);
    Rigidbody* lost = Faller("Lost");
    Steps(200);
    EXPECT_TRUE(physics->IsParked(*lost));
}

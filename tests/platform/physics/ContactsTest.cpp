// Trigger and collision reports.
#include "PhysicsFixture.h"

using namespace kv;
using kvtest::ContactLog;

namespace {

// Gives these tests their own suite name on top of the shared physics fixture.
class Contacts : public kvtest::PhysicsTest {};

}  // namespace

TEST_F(Contacts, TriggerReportsEnterStayAndExitToBothSides) {
    // The ground is 58 below the ball's start, more than it can fall in the 3 s simulated, so no
    // landing gets mixed into the reports.
    Ground(-50.0f);
    GameObject* zone = StaticBox("Zone", {0, 5, 0}, {4, 1, 4}, true);
    // Both logs are attached before any step runs, so the first enter can't be missed.
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Rigidbody* ball = Ball("Ball", {0, 8, 0}, 0.25f);
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();

    Steps(150);  // falls through the zone, about 1.3 s to the far side

    EXPECT_EQ(zoneLog->Count("TriggerEnter Ball"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerExit Ball"), 1);
    // The number of stays depends on speed and step length, so only their presence is checked.
    EXPECT_GT(zoneLog->Count("TriggerStay Ball"), 0);
    EXPECT_EQ(ballLog->Count("TriggerEnter Zone"), 1);
    EXPECT_EQ(ballLog->Count("TriggerExit Zone"), 1);
    // Enter before every stay, exit after.
    ASSERT_FALSE(zoneLog->events.empty());
    EXPECT_EQ(zoneLog->events.front(), "TriggerEnter Ball");
    EXPECT_EQ(zoneLog->events.back(), "TriggerExit Ball");
    // A trigger does not stop anything.
    EXPECT_LT(ball->position().y, 3.0f);
    EXPECT_EQ(ballLog->Count("CollisionEnter Zone"), 0);
}

TEST_F(Contacts, TriggerOnAMovingBodyFindsStaticTriggersAndReportsToTheBody) {
    // Without gravity the racer keeps to the x axis and meets the checkpoint squarely.
    Physics::SetGravity(Vector3::zero);
    StaticBox("Checkpoint", {5, 0, 0}, {0.5f, 4, 4}, true);
    Rigidbody* racer = BoxBody("Racer", {0, 0, 0}, {1, 1, 2});
    // The sensor is a child with no Rigidbody of its own, so its collider belongs to the racer's
    // body and reports there.
    auto* sensor = GameObject::Create("Sensor", racer->transform());
    auto* box = sensor->AddComponent<BoxCollider>();
    box->SetSize({1, 1, 1});
    box->SetIsTrigger(true);
    auto* log = racer->gameObject()->AddComponent<ContactLog>();
    racer->SetVelocity({10, 0, 0});

    // Two seconds at speed 10 cover 20 units, well past the checkpoint at x = 5, so the exits are
    // logged too.
    Steps(100);

    // Once from the solid collider, once from the sensor, both handed to the body's object.
    EXPECT_EQ(log->Count("TriggerEnter Checkpoint"), 2);
    EXPECT_EQ(log->Count("TriggerExit Checkpoint"), 2);
    // The sensor never reports its own body.
    EXPECT_EQ(log->Count("TriggerEnter RacerCollider"), 0);
    EXPECT_NEAR(racer->velocity().x, 10.0f, 1e-3f);
}

TEST_F(Contacts, CollisionReportCarriesTheImpactSpeedAndContacts) {
    Physics::SetGravity(Vector3::zero);
    GameObject* wall = StaticBox("Wall", {5, 0, 0}, {1, 10, 10});
    auto* wallLog = wall->AddComponent<ContactLog>();
    Rigidbody* ball = Ball("Ball", {0, 0, 0}, 0.5f, 2.0f);
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
    // The wall's face is at 4.5 and the radius is 0.5, so contact comes at x = 4, a third of a
    // second in.
    ball->SetVelocity({12, 0, 0});

    Steps(50);

    // These stop the test on failure, because front() on an empty list below would be undefined.
    ASSERT_EQ(ballLog->Count("CollisionEnter Wall"), 1);
    ASSERT_EQ(wallLog->Count("CollisionEnter Ball"), 1);
    const Collision& seenByBall = ballLog->enters.front();
    // This is the speed before the impact; by the time the report is read, the wall has already
    // stopped the ball.
    EXPECT_NEAR(seenByBall.relativeVelocity.magnitude(), 12.0f, 0.05f);
    EXPECT_LT(seenByBall.relativeVelocity.x, 0.0f);  // the wall comes at the ball
    // The wall has no Rigidbody, so its side of the report is null, while the wall's own report
    // names the ball.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    ASSERT_GT(seenByBall.contactCount(), 0);
    ContactPoint c = seenByBall.GetContact(0);
    EXPECT_NEAR(c.point.x, 4.5f, 0.05f);    // on the wall's face
    EXPECT_NEAR(c.normal.x, -1.0f, 1e-3f);  // from the wall towards the ball
    EXPECT_EQ(c.otherCollider, wall->GetComponent<Collider>());
    const Collision& seenByWall = wallLog->enters.front();
    EXPECT_EQ(seenByWall.rigidbody, ball);
    // Each side sees the other's motion relative to itself, so velocity and normal change sign
    // between the two reports.
    EXPECT_NEAR(seenByWall.relativeVelocity.x, 12.0f, 0.05f);
    EXPECT_NEAR(seenByWall.GetContact(0).normal.x, 1.0f, 1e-3f);
    // The wall stopped it.
    EXPECT_LT(ball->position().x, 4.0f + 1e-2f);
    EXPECT_LT(std::fabs(ball->velocity().x), 0.5f);
}

TEST_F(Contacts, CollisionExitFollowsWhenBodiesPart) {
    Physics::SetGravity(Vector3::zero);
    GameObject* wall = StaticBox("Wall", {3, 0, 0}, {1, 10, 10});
    // Both colliders get the same material, so the bounce does not hinge on how two different ones
    // would be combined.
    wall->GetComponent<Collider>()->SetMaterial({0.0f, 1.0f});
    Rigidbody* ball = Ball("Ball", {0, 0, 0});
    ball->gameObject()->GetComponent<Collider>()->SetMaterial({0.0f, 1.0f});  // bounces straight back
    auto* log = ball->gameObject()->AddComponent<ContactLog>();
    ball->SetVelocity({5, 0, 0});

    // Contact comes at x = 2 after 0.4 s, or 20 steps, which leaves 60 for the ball to part from
    // the wall.
    Steps(80);

    EXPECT_EQ(log->Count("CollisionEnter Wall"), 1);
    EXPECT_EQ(log->Count("CollisionExit Wall"), 1);
    // The ball arrives at 5; the bound of 3 asks for a clear rebound while allowing some loss.
    EXPECT_LT(ball->velocity().x, -3.0f);
}

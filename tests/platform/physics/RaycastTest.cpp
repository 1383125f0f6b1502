// Ray casts: first hit, masks, triggers, the inside rule and meshes.
#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

using namespace kv;

namespace {

// Sets two 2 m cubes on the z axis, with faces at z = 4 and 6 for the near one and 9 and 11 for
// the far one. The tests mostly cast rays along that axis and check which cube answers and at what
// distance.
class Raycasts : public kvtest::PhysicsTest {
protected:
    GameObject* near_ = nullptr;
    GameObject* far_ = nullptr;
    void SetUp() override {
        // Must come first: the boxes below need the world's physics subsystem.
        PhysicsTest::SetUp();
        near_ = StaticBox("Near", {0, 0, 5}, {2, 2, 2});
        far_ = StaticBox("Far", {0, 0, 10}, {2, 2, 2});
    }
};

}  // namespace

TEST_F(Raycasts, ReturnsTheFirstHitAlongTheRay) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, near_->GetComponent<Collider>());
    // The centre is at 5 and half the edge is 1, so the near face is 4 m away.
    EXPECT_NEAR(hit.distance, 4.0f, 0.01f);
    EXPECT_NEAR(hit.point.z, 4.0f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.transform(), near_->transform());
    // The box has a collider but no body, so the hit's rigidbody is null.
    EXPECT_EQ(hit.rigidbody(), nullptr);

    // From the other side the far box comes first.
    ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider->name(), "Far");
}

TEST_F(Raycasts, MaskDistanceAndDirectionLimitWhatIsHit) {
    near_->layer = 12;
    RaycastHit hit;
    // The mask has every bit except 12, so the ray passes through the near box to the far one.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, ~(1 << 12)));
    EXPECT_EQ(hit.collider->name(), "Far");
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, 1 << 12));
    EXPECT_EQ(hit.collider->name(), "Near");
    // The nearest face is at 4.0, just out of reach of a 3.9 m ray.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 3.9f));
    // A miss clears the result; otherwise "Near" from the cast before would still be there.
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
    // A direction of zero length counts as a miss.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero, hit));
    // "Ignore Raycast" is left out by default.
    far_->layer = 2;
    near_->layer = 2;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(Raycasts, StartsInsideAColliderWithoutHittingIt) {
    RaycastHit hit;
    // The ray starts at the near box's centre. Its way out through the face at z = 6 isn't
    // reported either, so the first hit is the far face at 9, which is 9 - 5 = 4 m away.
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "Far");
    EXPECT_NEAR(hit.distance, 4.0f, 0.01f);
}

TEST_F(Raycasts, TriggersAreSkippedUnlessAsked) {
    // Its front face is at z = 1.75, ahead of the near box, so only the trigger rule can keep it
    // from being the first hit.
    StaticBox("Zone", {0, 0, 2}, {2, 2, 0.5f}, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "Near");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->name(), "Zone");
}

TEST_F(Raycasts, HitsBodiesWhereTheyStandAfterTheStep) {
    Rigidbody* ball = Ball("Ball", {0, 0, 2}, 0.5f);
    ball->SetUseGravity(false);
    RaycastHit hit;
    // No step has run since the ball was made, so a new collider must be found at once. Its
    // surface is at 2 - 0.5 = 1.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody(), ball);
    EXPECT_NEAR(hit.distance, 1.5f, 0.01f);

    ball->SetVelocity({0, 10, 0});
    // Ten steps of 0.02 s at 10 m/s lift the ball 2 m. Its underside is then at 1.5, above the
    // ray, which goes on to the near box.
    Steps(10);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "Near");
}

TEST_F(Raycasts, MeshGivesTheTriangleHit) {
    auto* go = GameObject::Create("Road");
    go->transform()->SetPosition({0, -1, 0});
    auto* mesh = go->AddComponent<MeshCollider>();
    // Two triangles making a 10 m square at y = 0 in the object's space.
    mesh->SetTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 3, 2, 0, 2, 1});
    RaycastHit hit;
    // The square is split along x = z. The point (2, -1) has x > z and lies in the second
    // triangle, index 1; (-2, 1) below lies in the first.
    ASSERT_TRUE(Physics::Raycast({2, 5, -1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, mesh);
    // The mesh is flat at y = 0 in its own space, and the object's position lowers it to -1 in the
    // world.
    EXPECT_NEAR(hit.point.y, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.triangleIndex, 1);
    ASSERT_TRUE(Physics::Raycast({-2, 5, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.triangleIndex, 0);
}

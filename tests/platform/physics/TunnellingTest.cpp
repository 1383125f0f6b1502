// Continuous collision: fast bodies against thin static walls.
#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

using namespace kv;

namespace {

constexpr float kSpeed = 76.0f;  // m/s, a little over 170 mph

struct WallCase {
    const char* name;
    bool sphere;  // a ball, else a bike-sized box on a child
    bool mesh;    // the wall as a triangle mesh, else a box
    CollisionDetectionMode mode;
    bool stops;
};

class Tunnelling : public kvtest::PhysicsTest, public ::testing::WithParamInterface<WallCase> {
protected:
    // A 0.2 m thick wall whose near face is at x = 0.
    void Wall(bool mesh) {
        if (!mesh) {
            StaticBox("Wall", {0.1f, 0, 0}, {0.2f, 6, 6});
            return;
        }
        auto* go = GameObject::Create("Wall");
        auto* m = go->AddComponent<MeshCollider>();
        std::vector<Vector3> v;
        for (float x : {0.0f, 0.2f})
            for (float y : {-3.0f, 3.0f})
                for (float z : {-3.0f, 3.0f}) v.push_back({x, y, z});
        // The two large faces (x = 0 and x = 0.2).
        m->SetTriangles(v, {0, 1, 3, 0, 3, 2, 4, 7, 5, 4, 6, 7});
    }
};

}  // namespace

TEST_P(Tunnelling, FastBodyMeetsAThinWall) {
    WallCase c = GetParam();
    Physics::SetGravity(Vector3::zero);
    Wall(c.mesh);
    // Starts so that no step ends inside the wall: 1.52 m a step from x = -5.3.
    Rigidbody* rb = c.sphere ? Ball("Mover", {-5.3f, 0, 0}, 0.1f, 1.0f)
                             : BoxBody("Mover", {-5.3f, 0.3f, 0}, {2.0f, 0.8f, 0.4f}, 200.0f);
    rb->SetCollisionDetectionMode(c.mode);
    auto* log = rb->gameObject()->AddComponent<kvtest::ContactLog>();
    rb->SetVelocity({kSpeed, 0, 0});
    float furthest = -100.0f;
    for (int i = 0; i < 20; ++i) {
        Steps(1);
        furthest = std::max(furthest, rb->position().x);
    }
    if (c.stops) {
        EXPECT_LT(furthest, 0.1f);
        EXPECT_LT(rb->position().x, 0.0f);
        EXPECT_LT(rb->velocity().x, 1.0f);
        EXPECT_EQ(log->Count("CollisionEnter Wall"), 1);
        ASSERT_FALSE(log->enters.empty());
        EXPECT_NEAR(log->enters.front().relativeVelocity.magnitude(), kSpeed, 0.5f);
    } else {
        EXPECT_GT(rb->position().x, 5.0f);  // without sweeps it goes straight through
    }
}

INSTANTIATE_TEST_SUITE_P(
    Walls, Tunnelling,
    ::testing::Values(WallCase{"BallBoxWall", true, false, CollisionDetectionMode::Continuous, true},
                      WallCase{"BallMeshWall", true, true, CollisionDetectionMode::Continuous, true},
                      WallCase{"BikeBoxWall", false, false, CollisionDetectionMode::Continuous, true},
                      WallCase{"BikeMeshWall", false, true, CollisionDetectionMode::Continuous, true},
                      WallCase{"BallDiscrete", true, false, CollisionDetectionMode::Discrete, false}),
    [](const auto& test) { return std::string(test.param.name); });

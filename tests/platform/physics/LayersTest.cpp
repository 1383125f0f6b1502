// Named layers and the collision matrix.
#include "PhysicsFixture.h"

using namespace kv;

namespace {

// Adds a layer setter to the physics fixture for tests of layer names, layer masks and the
// collision matrix. The tests drop one box on another and read the resting heights, which show
// whether the two layers met.
class Layers : public kvtest::PhysicsTest {
protected:
    // Walks down the chain of first children, from the body's object to a leaf. That reaches the
    // collider BoxBody puts on a child; second and later children would keep their layer.
    static void SetLayer(Rigidbody* rb, int layer) {
        for (Transform* t = rb->transform(); t;) {
            t->gameObject()->layer = layer;
            t = t->childCount() ? t->GetChild(0) : nullptr;
        }
    }
};

struct StackCase {
    const char* lower;
    const char* upper;
    // True when the upper box should come to rest on the lower one.
    bool stacks;
};

class LayerStacking : public Layers, public ::testing::WithParamInterface<StackCase> {};

}  // namespace

TEST_F(Layers, BuiltInNamesAndMatrix) {
    EXPECT_EQ(Physics::NameToLayer("Default"), 0);
    EXPECT_EQ(Physics::NameToLayer("IgnoreCollision"), 8);
    EXPECT_EQ(Physics::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(Physics::LayerToName(2), "Ignore Raycast");
    // An unknown name adds no bit to the mask, so the result is 1 + 256 = 257.
    EXPECT_EQ(Physics::GetMask({"Default", "IgnoreCollision", "Nope"}), (1 << 0) | (1 << 8));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 0));
    EXPECT_TRUE(Physics::SetLayerName(12, "Track"));
    EXPECT_EQ(Physics::NameToLayer("Track"), 12);
    EXPECT_FALSE(Physics::SetLayerName(31, "Beyond"));
}

// Two racers dropped on each other over the track: the upper one rests on the lower one only when
// their layers meet; both always ride on the track.
TEST_P(LayerStacking, RacersPassThroughEachOtherButNotThroughTheGround) {
    StackCase c = GetParam();
    Ground(0.0f);
    Rigidbody* lower = BoxBody("Lower", {0, 0.5f, 0}, {1, 1, 1});
    // The upper box's underside starts at y = 1.5, half a metre above the lower box's top at 1.0,
    // so the two don't touch at first.
    Rigidbody* upper = BoxBody("Upper", {0, 2.0f, 0}, {1, 1, 1});
    SetLayer(lower, Physics::NameToLayer(c.lower));
    SetLayer(upper, Physics::NameToLayer(c.upper));

    Steps(150);

    EXPECT_NEAR(lower->position().y, 0.5f, 0.03f);
    // Stacked, the centre rests at 1.0 + 0.5 = 1.5. Passing through, the upper box ends on the
    // ground at 0.5, in the same place as the lower one.
    EXPECT_NEAR(upper->position().y, c.stacks ? 1.5f : 0.5f, 0.03f);
}

// The mixed pair is given in both orders because the answer must not depend on which body has
// which layer.
INSTANTIATE_TEST_SUITE_P(Matrix, LayerStacking,
                         ::testing::Values(StackCase{"Default", "Default", true},
                                           StackCase{"IgnoreCollision", "IgnoreCollision", false},
                                           StackCase{"Default", "IgnoreCollision", false},
                                           StackCase{"IgnoreCollision", "Default", false}));

TEST_F(Layers, ChangingTheLayersOfARacersChildrenTakesEffectAtOnce) {
    Ground(0.0f);
    BoxBody("Lower", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* upper = BoxBody("Upper", {0, 2.0f, 0}, {1, 1, 1});
    Steps(100);
    ASSERT_NEAR(upper->position().y, 1.5f, 0.03f);

    // Like a respawn: everything below the racer's top object moves; the top object keeps Default.
    upper->transform()->GetChild(0)->gameObject()->layer = Physics::NameToLayer("IgnoreCollision");
    // The upper box is already at rest on the lower one, so the fall to 0.5 also needs the
    // existing contact to be dropped.
    Steps(100);
    EXPECT_NEAR(upper->position().y, 0.5f, 0.03f);

    upper->transform()->GetChild(0)->gameObject()->layer = 0;
    // The boxes overlap at this point. Lifting the upper one clear before the next step lets it
    // land from above instead of being pushed out of the overlap.
    upper->transform()->SetPosition({0, 3.0f, 0});
    Steps(100);
    EXPECT_NEAR(upper->position().y, 1.5f, 0.03f);
}

TEST_F(Layers, StaticTriggersSeeEveryLayer) {
    GameObject* zone = StaticBox("Zone", {0, 0, 5}, {4, 4, 1}, true);
    auto* log = zone->AddComponent<kvtest::ContactLog>();
    Physics::SetGravity(Vector3::zero);
    Rigidbody* racer = BoxBody("Racer", {0, 0, 0}, {1, 1, 1});
    SetLayer(racer, Physics::kIgnoreCollisionLayer);
    racer->SetVelocity({0, 0, 10});
    // At 10 m/s the racer's front, from z = 0.5, reaches the zone at 4.5 after about 20 steps. Its
    // back leaves at 5.5 after about 30, so 60 steps cover the whole pass and a second enter would
    // be counted.
    Steps(60);
    EXPECT_EQ(log->Count("TriggerEnter RacerCollider"), 1);
}

TEST_F(Layers, MatrixChangesReachExistingBodies) {
    Physics::SetLayerName(12, "Ghost");
    Ground(0.0f);
    Rigidbody* lower = BoxBody("Lower", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* upper = BoxBody("Upper", {0, 2.0f, 0}, {1, 1, 1});
    SetLayer(upper, 12);
    Steps(100);
    ASSERT_NEAR(upper->position().y, 1.5f, 0.03f);

    // The pair is switched off while the boxes are in contact, with no change to either object.
    Physics::IgnoreLayerCollision(0, 12);
    Steps(100);
    EXPECT_NEAR(upper->position().y, 0.5f, 0.03f);
    // The lower box and the ground are both on layer 0, a pair that still collides.
    EXPECT_NEAR(lower->position().y, 0.5f, 0.03f);
}

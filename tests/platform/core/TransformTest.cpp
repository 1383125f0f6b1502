#include <gtest/gtest.h>

#include "platform/core/World.h"

using namespace kv;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
void ExpectSame(const Quaternion& a, const Quaternion& b) { EXPECT_LT(Quaternion::Angle(a, b), 0.01f); }

// Root at (1, 2, 3) turned 90 degrees about y (x right, z forward: +x turns to -z) and scaled by 2;
// a child one unit along its parent's x; a grandchild one unit forward, pitched 90 degrees, scaled
// by a half.
class Nested : public ::testing::Test {
protected:
    void SetUp() override {
        root = GameObject::Create("root")->transform();
        child = GameObject::Create("child", root)->transform();
        grand = GameObject::Create("grand", child)->transform();
        root->SetLocalPosition({1, 2, 3});
        root->SetLocalRotation(Quaternion::Euler(0, 90, 0));
        root->SetLocalScale({2, 2, 2});
        child->SetLocalPosition({1, 0, 0});
        grand->SetLocalPosition({0, 0, 1});
        grand->SetLocalRotation(Quaternion::Euler(90, 0, 0));
        grand->SetLocalScale({0.5f, 0.5f, 0.5f});
    }
    World w;
    Transform *root, *child, *grand;
};

}  // namespace

TEST_F(Nested, WorldValuesComposeThroughTheParents) {
    ExpectNear(child->position(), {1, 2, 1});
    ExpectNear(grand->position(), {3, 2, 1});
    ExpectSame(grand->rotation(), Quaternion::Euler(90, 90, 0));
    ExpectNear(grand->lossyScale(), {1, 1, 1});
    ExpectNear(grand->forward(), {0, -1, 0});  // pitched down, then turned
    ExpectNear(grand->TransformPoint({0, 0, 1}), {3, 1, 1});
    ExpectNear(grand->InverseTransformPoint({3, 1, 1}), {0, 0, 1});
    ExpectNear(root->TransformDirection({1, 0, 0}), {0, 0, -1});
    ExpectNear(root->TransformVector({1, 0, 0}), {0, 0, -2});  // vectors are scaled, directions are not

    // Moving the root moves the cached world values of the whole subtree.
    root->SetPosition({0, 0, 0});
    ExpectNear(grand->position(), {2, 0, -2});
    EXPECT_TRUE(grand->hasChanged);
}

TEST_F(Nested, WorldSettersUndoTheParents) {
    // Local values are in the parent's scaled, turned frame.
    child->SetPosition({1, 2, -1});
    ExpectNear(child->localPosition(), {2, 0, 0});

    grand->SetPosition({10, 20, 30});
    grand->SetRotation(Quaternion::Euler(0, 45, 0));
    ExpectNear(grand->position(), {10, 20, 30});
    ExpectSame(grand->rotation(), Quaternion::Euler(0, 45, 0));

    grand->Translate({0, 0, 1});
    ExpectNear(grand->position(), Vector3(10, 20, 30) + Quaternion::Euler(0, 45, 0) * Vector3(0, 0, 1));
    grand->Translate({1, 0, 0}, Space::World);
    ExpectNear(grand->position(), Vector3(11, 20, 30) + Quaternion::Euler(0, 45, 0) * Vector3(0, 0, 1));
}

TEST_F(Nested, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    auto* other = GameObject::Create("other")->transform();
    other->SetPosition({-5, 0, 0});
    other->SetRotation(Quaternion::Euler(0, 0, 90));
    other->SetLocalScale({4, 4, 4});

    const Vector3 p = grand->position();
    const Quaternion r = grand->rotation();
    const Vector3 s = grand->lossyScale();
    grand->SetParent(other, true);
    ExpectNear(grand->position(), p);
    ExpectSame(grand->rotation(), r);
    ExpectNear(grand->lossyScale(), s);
    EXPECT_EQ(grand->parent(), other);
    EXPECT_EQ(child->childCount(), 0);

    const Vector3 lp = grand->localPosition();
    const Quaternion lr = grand->localRotation();
    grand->SetParent(root, false);
    ExpectNear(grand->localPosition(), lp);
    ExpectSame(grand->localRotation(), lr);
    ExpectNear(grand->position(), root->TransformPoint(lp));

    grand->SetParent(nullptr, true);
    ExpectNear(grand->position(), root->TransformPoint(lp));
    ExpectNear(grand->localScale(), grand->lossyScale());

    // A parent cannot go under its own child.
    root->SetParent(child);
    EXPECT_EQ(root->parent(), nullptr);
}

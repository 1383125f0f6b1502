/*
 * Pins down the conventions of the 4x4 matrix: column-major storage, column vectors on the right,
 * +z into the screen and clip depth from -1 to 1. Each test stands alone; the table of transforms
 * is shared by the composition and inverse tests. Expected values come from a second route, such
 * as quaternion arithmetic or points worked by hand, so a slip in sign or order shows up as a
 * mismatch. Near takes an optional tolerance as its last argument.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathAsserts.h"
#include "platform/math/Math.h"

namespace kv {
namespace {

struct TrsCase {
    Vector3 pos;
    // Degrees: x is pitch, y heading and z roll.
    Vector3 euler;
    Vector3 scale;
};

// No scale component may be zero, because the inverse test needs every row to be invertible.
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {10, 20, 30}, {1, 1, 1}},
    {{-500, 40, 1200}, {-80, 190, 5}, {2, 0.5f, 3}},
    {{0.1f, -7, 0}, {0, 90, 0}, {-1, 1, 1}},  // mirrored
};

TEST(Matrix4x4Test, TrsAppliesScaleThenRotationThenTranslation) {
    const Vector3 p(0.5f, -2, 4);
    for (const TrsCase& c : kTrsCases) {
        Quaternion q = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS(c.pos, q, c.scale);
        // Third row traced: p scales to (1, -1, 12), is rotated by q, and only then shifted by
        // (-500, 40, 1200).
        Vector3 expected = q * Vector3::Scale(p, c.scale) + c.pos;
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected, 1e-3f));
        EXPECT_TRUE(Near(m.MultiplyPoint(p), expected, 1e-3f));
        // A direction has no place, so the translation must drop out while rotation and scale
        // still apply.
        EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(p, c.scale), 1e-3f));
        EXPECT_TRUE(Near(m * Vector4(p, 1.0f), Vector4(expected, 1.0f), 1e-3f));
        // Column-major: the translation is the last column, m[12..14].
        EXPECT_EQ(Vector3(m.m[12], m.m[13], m.m[14]), c.pos);
        EXPECT_EQ(m.GetPosition(), c.pos);
        EXPECT_TRUE(Near(m, Matrix4x4::Translate(c.pos) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(c.scale)));
    }
}

TEST(Matrix4x4Test, InverseUndoesTheMatrix) {
    for (const TrsCase& c : kTrsCases) {
        Matrix4x4 m = Matrix4x4::TRS(c.pos, Quaternion::Euler(c.euler), c.scale);
        // Both orders are checked, one here and one below.
        EXPECT_TRUE(Near(m * m.inverse(), Matrix4x4::identity, 1e-4f)) << c.pos;
        EXPECT_TRUE(Near(m.inverse() * m, Matrix4x4::identity, 1e-4f)) << c.pos;
    }
    Matrix4x4 proj = Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    EXPECT_TRUE(Near(proj * proj.inverse(), Matrix4x4::identity, 1e-3f));
    // A point thrown to clip space and back.
    Vector3 p(3, -2, 50);
    // Perspective leaves the view depth in w, 50 for this point, so the round trip holds only
    // because MultiplyPoint divides by w.
    EXPECT_TRUE(Near(proj.inverse().MultiplyPoint(proj.MultiplyPoint(p)), p, 1e-2f));
    // A zero scale flattens y, so no inverse exists; the answer is the zero matrix instead of
    // infinities.
    EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero);
    EXPECT_FLOAT_EQ(Matrix4x4::Scale(Vector3(2, 3, 4)).determinant(), 24.0f);
}

TEST(Matrix4x4Test, ProductAppliesTheRightOperandFirst) {
    Matrix4x4 t = Matrix4x4::Translate(Vector3(10, 0, 0));
    Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // Forward turns to (1, 0, 0), then moves by 10.
    EXPECT_TRUE(Near((t * r).MultiplyPoint(Vector3::forward), Vector3(11, 0, 0)));
    // Forward moves to (10, 0, 1) first; the turn then sends +x to -z and +z to +x.
    EXPECT_TRUE(Near((r * t).MultiplyPoint(Vector3::forward), Vector3(1, 0, -10)));
    Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(5, 6, 7), Vector3(1, 2, 1));
    Matrix4x4 tt = m.transpose();
    for (int r2 = 0; r2 < 4; ++r2) EXPECT_EQ(tt.GetColumn(r2), m.GetRow(r2));
    // Column 3 holds the translation, so replacing it moves the matrix and leaves its rotation and
    // scale alone.
    m.SetColumn(3, Vector4(4, 5, 6, 1));
    EXPECT_EQ(m.GetPosition(), Vector3(4, 5, 6));
    m.SetRow(3, Vector4(0, 0, 0, 1));
    EXPECT_EQ(m(3, 3), 1.0f);
    EXPECT_TRUE(Matrix4x4::identity.isIdentity());
}

TEST(Matrix4x4Test, DecomposesRotationAndScale) {
    Quaternion q = Quaternion::Euler(20, 200, -30);
    Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), q, Vector3(2, 3, 4));
    // All scale factors are positive here; with negative ones the same matrix can split into
    // several rotation and scale pairs.
    EXPECT_TRUE(SameRotation(m.rotation(), q));
    EXPECT_TRUE(Near(m.lossyScale(), Vector3(2, 3, 4)));
}

TEST(Matrix4x4Test, PerspectiveMapsNearToMinusOneAndFarToOne) {
    const float fov = 60.0f, aspect = 2.0f, n = 0.5f, f = 200.0f;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, n)).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, f)).z, 1.0f, 1e-4f);
    // Depth grows with distance into the screen (+z forward), and w is the view depth.
    EXPECT_LT(p.MultiplyPoint(Vector3(0, 0, 10)).z, p.MultiplyPoint(Vector3(0, 0, 20)).z);
    EXPECT_NEAR((p * Vector4(0, 0, 7, 1)).w, 7.0f, 1e-5f);
    // The edges of the field of view land on the edges of clip space, x scaled by the aspect.
    float halfHeight = 10.0f * std::tan(fov * 0.5f * Mathf::Deg2Rad);
    EXPECT_TRUE(Near(p.MultiplyPoint(Vector3(0, halfHeight, 10)),
                     Vector3(0, 1, p.MultiplyPoint(Vector3(0, 0, 10)).z)));
    // At depth 10 the half height is about 5.77, so with aspect 2 the right edge lies at about
    // 11.55.
    EXPECT_NEAR(p.MultiplyPoint(Vector3(halfHeight * aspect, 0, 10)).x, 1.0f, 1e-5f);
    // Right stays right: no mirror for the left-handed view.
    EXPECT_GT(p.MultiplyPoint(Vector3(1, 0, 10)).x, 0.0f);
}

TEST(Matrix4x4Test, OrthoMapsTheBoxToClipSpace) {
    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.1f, 100.0f);
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(-4, -2, 0.1f)), Vector3(-1, -1, -1)));
    EXPECT_TRUE(Near(o.MultiplyPoint(Vector3(4, 2, 100)), Vector3(1, 1, 1)));
    EXPECT_TRUE(
        Near(Matrix4x4::Ortho(0, 1920, 0, 1080, -1, 1).MultiplyPoint(Vector3(960, 540, 0)), Vector3::zero));
}

TEST(Matrix4x4Test, LookAtPutsTheTargetOnTheViewAxis) {
    Vector3 eye(10, 5, -3), target(2, 1, 7);
    Matrix4x4 view = Matrix4x4::LookAt(eye, target);
    // LookAt gives the world-to-view matrix, not the camera's placement, so the eye itself lands
    // on the origin.
    EXPECT_TRUE(Near(view.MultiplyPoint(eye), Vector3::zero));
    Vector3 t = view.MultiplyPoint(target);
    // The offset is (-8, -4, 10), so the target sits about 13.42 along +z.
    EXPECT_TRUE(Near(t, Vector3(0, 0, (target - eye).magnitude()), 1e-3f));
    // A point above the eye ends up with positive view y.
    EXPECT_GT(view.MultiplyPoint(eye + Vector3::up).y, 0.0f);
}

}  // namespace
}  // namespace kv

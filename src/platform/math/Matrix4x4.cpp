/*
 * Builds, combines, inverts and takes apart 4x4 transforms. Elements are stored column by column,
 * so element (row, col) is m[col * 4 + row] and a translation sits in m[12..14]. Vectors are
 * columns on the right of the matrix, which means that in a product the right-hand matrix acts
 * first. TRS is the base for Rotate and LookAt, and lossyScale and rotation read back the columns
 * it writes. determinant and inverse share one cofactor routine.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

namespace kv {

void Matrix4x4::SetColumn(int col, const Vector4& v) {
    m[col * 4] = v.x, m[col * 4 + 1] = v.y, m[col * 4 + 2] = v.z, m[col * 4 + 3] = v.w;
}

// A row is spread over the four columns, hence the stride of 4.
void Matrix4x4::SetRow(int row, const Vector4& v) {
    m[row] = v.x, m[4 + row] = v.y, m[8 + row] = v.z, m[12 + row] = v.w;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 r = identity;
    r.m[12] = v.x, r.m[13] = v.y, r.m[14] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    return TRS(Vector3::zero, q, Vector3::one);
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 r = identity;
    r.m[0] = s.x, r.m[5] = s.y, r.m[10] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
    // The formulas below hold only for a unit quaternion; another length would distort the axes.
    Quaternion q = rot.normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    // Each of the first three columns is a rotated axis times its scale, so a point is scaled,
    // then rotated, then moved. For 90 degrees about z, zz and wz are both 0.5 and this column is
    // (0, 1, 0): x turns into y.
    r.SetColumn(0, Vector4(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 0.0f) * scale.x);
    r.SetColumn(1, Vector4(2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 0.0f) * scale.y);
    r.SetColumn(2, Vector4(2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy), 0.0f) * scale.z);
    r.SetColumn(3, Vector4(pos.x, pos.y, pos.z, 1.0f));
    return r;
}

// fovDeg is the vertical angle, since only the x term is divided by aspect. Depth maps to -1 at
// zNear and 1 at zFar after the divide by w. aspect must not be 0 and the two planes must differ.
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    // 90 degrees gives tan(45) = 1, so f is 1.
    float f = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    float depth = zFar - zNear;
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / depth;  // +z looks into the screen, so no sign flip
    // With zNear 1 and zFar 3 the depth terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3
    // gives 3 / 3 = 1.
    r(2, 3) = -2.0f * zFar * zNear / depth;
    r(3, 2) = 1.0f;  // w_clip = z_view
    return r;
}

// Maps the given box to -1..1 on each axis and leaves w at 1. With left 0 and right 800, x is
// scaled by 0.0025 and shifted by -1, so 0 goes to -1 and 800 to 1. The two limits of an axis must
// differ; swapping them flips that axis.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = identity;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    // Positive for the same reason as in Perspective: z grows into the screen.
    r(2, 2) = 2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    Quaternion rot = Quaternion::LookRotation(target - eye, up);
    // TRS places the viewer in the world; its inverse takes world points into the viewer's space.
    return TRS(eye, rot, Vector3::one).inverse();
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    // The sum goes into a separate matrix because b may be this same object, and its elements are
    // read until the end.
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += (*this)(row, k) * b(k, col);
            r(row, col) = s;
        }
    }
    return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int c = 0; c < 4; ++c) {
        // The comparison is Vector4's own, so any tolerance it has applies to each column
        // separately, not to the matrix as a whole.
        if (GetColumn(c) != o.GetColumn(c)) return false;
    }
    return true;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    // The divide by w is what makes projections work on points. A point with w = 0 has no finite
    // image and comes back as (0, 0, 0).
    float inv = r.w != 0.0f ? 1.0f / r.w : 0.0f;
    return {r.x * inv, r.y * inv, r.z * inv};
}

// Skips the bottom row and the divide, so it agrees with MultiplyPoint only while that row is 0,
// 0, 0, 1, as TRS leaves it.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// For directions and offsets: translation is left out, but scale still changes the length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) r(col, row) = (*this)(row, col);
    }
    return r;
}

namespace {

// Cofactor expansion in double so that far-plane projections and large world offsets keep precision.
void Cofactors(const float* a, double* inv) {
    // inv receives the cofactors already transposed, in the same layout as a, so dividing by the
    // determinant is all that inverse has left to do. The cast on the first factor makes each
    // whole product run in double. These first four entries belong to a[0..3] and use none of
    // those elements.
    inv[0] = double(a[5]) * a[10] * a[15] - double(a[5]) * a[11] * a[14] - double(a[9]) * a[6] * a[15] +
             double(a[9]) * a[7] * a[14] + double(a[13]) * a[6] * a[11] - double(a[13]) * a[7] * a[10];
    inv[4] = -double(a[4]) * a[10] * a[15] + double(a[4]) * a[11] * a[14] + double(a[8]) * a[6] * a[15] -
             double(a[8]) * a[7] * a[14] - double(a[12]) * a[6] * a[11] + double(a[12]) * a[7] * a[10];
    inv[8] = double(a[4]) * a[9] * a[15] - double(a[4]) * a[11] * a[13] - double(a[8]) * a[5] * a[15] +
             double(a[8]) * a[7] * a[13] + double(a[12]) * a[5] * a[11] - double(a[12]) * a[7] * a[9];
    inv[12] = -double(a[4]) * a[9] * a[14] + double(a[4]) * a[10] * a[13] + double(a[8]) * a[5] * a[14] -
              double(a[8]) * a[6] * a[13] - double(a[12]) * a[5] * a[10] + double(a[12]) * a[6] * a[9];
    // Cofactors of a[4..7], built from the other three columns; the signs alternate the opposite
    // way to the group above.
    inv[1] = -double(a[1]) * a[10] * a[15] + double(a[1]) * a[11] * a[14] + double(a[9]) * a[2] * a[15] -
             double(a[9]) * a[3] * a[14] - double(a[13]) * a[2] * a[11] + double(a[13]) * a[3] * a[10];
    inv[5] = double(a[0]) * a[10] * a[15] - double(a[0]) * a[11] * a[14] - double(a[8]) * a[2] * a[15] +
             double(a[8]) * a[3] * a[14] + double(a[12]) * a[2] * a[11] - double(a[12]) * a[3] * a[10];
    inv[9] = -double(a[0]) * a[9] * a[15] + double(a[0]) * a[11] * a[13] + double(a[8]) * a[1] * a[15] -
             double(a[8]) * a[3] * a[13] - double(a[12]) * a[1] * a[11] + double(a[12]) * a[3] * a[9];
    inv[13] = double(a[0]) * a[9] * a[14] - double(a[0]) * a[10] * a[13] - double(a[8]) * a[1] * a[14] +
              double(a[8]) * a[2] * a[13] + double(a[12]) * a[1] * a[10] - double(a[12]) * a[2] * a[9];
    // Cofactors of a[8..11].
    inv[2] = double(a[1]) * a[6] * a[15] - double(a[1]) * a[7] * a[14] - double(a[5]) * a[2] * a[15] +
             double(a[5]) * a[3] * a[14] + double(a[13]) * a[2] * a[7] - double(a[13]) * a[3] * a[6];
    inv[6] = -double(a[0]) * a[6] * a[15] + double(a[0]) * a[7] * a[14] + double(a[4]) * a[2] * a[15] -
             double(a[4]) * a[3] * a[14] - double(a[12]) * a[2] * a[7] + double(a[12]) * a[3] * a[6];
    inv[10] = double(a[0]) * a[5] * a[15] - double(a[0]) * a[7] * a[13] - double(a[4]) * a[1] * a[15] +
              double(a[4]) * a[3] * a[13] + double(a[12]) * a[1] * a[7] - double(a[12]) * a[3] * a[5];
    inv[14] = -double(a[0]) * a[5] * a[14] + double(a[0]) * a[6] * a[13] + double(a[4]) * a[1] * a[14] -
              double(a[4]) * a[2] * a[13] - double(a[12]) * a[1] * a[6] + double(a[12]) * a[2] * a[5];
    // Cofactors of a[12..15], which need only the first three columns.
    inv[3] = -double(a[1]) * a[6] * a[11] + double(a[1]) * a[7] * a[10] + double(a[5]) * a[2] * a[11] -
             double(a[5]) * a[3] * a[10] - double(a[9]) * a[2] * a[7] + double(a[9]) * a[3] * a[6];
    inv[7] = double(a[0]) * a[6] * a[11] - double(a[0]) * a[7] * a[10] - double(a[4]) * a[2] * a[11] +
             double(a[4]) * a[3] * a[10] + double(a[8]) * a[2] * a[7] - double(a[8]) * a[3] * a[6];
    inv[11] = -double(a[0]) * a[5] * a[11] + double(a[0]) * a[7] * a[9] + double(a[4]) * a[1] * a[11] -
              double(a[4]) * a[3] * a[9] - double(a[8]) * a[1] * a[7] + double(a[8]) * a[3] * a[5];
    // When the bottom row is 0, 0, 0, 1 this equals the determinant, so the last element of the
    // inverse comes out as 1.
    inv[15] = double(a[0]) * a[5] * a[10] - double(a[0]) * a[6] * a[9] - double(a[4]) * a[1] * a[10] +
              double(a[4]) * a[2] * a[9] + double(a[8]) * a[1] * a[6] - double(a[8]) * a[2] * a[5];
}

}  // namespace

float Matrix4x4::determinant() const {
    double inv[16];
    Cofactors(m, inv);
    // Expands along the first column. The cofactors of m[0..3] sit four apart because of the
    // transposed layout. For a diagonal of 2, 3, 4, 1 only the first term remains: 2 * 12 = 24.
    return static_cast<float>(m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12]);
}

Matrix4x4 Matrix4x4::inverse() const {
    double inv[16];
    Cofactors(m, inv);
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // A matrix that cannot be inverted, such as one with a scale of 0 on an axis, yields the zero
    // matrix and no other signal. The test is for exactly 0, so a nearly singular matrix is still
    // inverted and gives very large elements.
    if (det == 0.0 || !std::isfinite(det)) return zero;
    Matrix4x4 r;
    // Dividing in double and narrowing last keeps the precision gained in Cofactors.
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

// Column lengths carry no sign, so a scale of (-2, 3, 4) reads back as (2, 3, 4).
Vector3 Matrix4x4::lossyScale() const {
    return {Vector3(m[0], m[1], m[2]).magnitude(), Vector3(m[4], m[5], m[6]).magnitude(),
            Vector3(m[8], m[9], m[10]).magnitude()};
}

Quaternion Matrix4x4::rotation() const {
    // Normalising strips the scale that TRS multiplied into each axis.
    Vector3 r = Vector3(m[0], m[1], m[2]).normalized();
    Vector3 u = Vector3(m[4], m[5], m[6]).normalized();
    Vector3 f = Vector3(m[8], m[9], m[10]).normalized();
    // An axis scaled to 0 has no direction left to rebuild a rotation from, so identity is
    // returned.
    if (r == Vector3::zero || u == Vector3::zero || f == Vector3::zero) return Quaternion::identity;
    return Quaternion::FromBasis(r, u, f);
}

}  // namespace kv

#pragma once
// 4x4 float matrix, column-major (m[col * 4 + row]) so data() uploads to GL unchanged.
//
// Conventions: points are column vectors (M * p), so A * B applies B first. View space is
// left-handed like the world: x right, y up, +z forward into the screen. Perspective() and
// Ortho() map that view space to OpenGL clip space with z from -1 (near) to +1 (far) and
// w = +z_view; a view matrix is the inverse of the camera's TRS without scale (LookAt).
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace kv {

struct Matrix4x4 {
    float m[16] = {};

    constexpr Matrix4x4() = default;
    // Columns, as in GL.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static const Matrix4x4 identity, zero;

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    float* data() { return m; }
    const float* data() const { return m; }

    Vector4 GetColumn(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]}; }
    Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    void SetColumn(int col, const Vector4& v);
    void SetRow(int row, const Vector4& v);
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    bool isIdentity() const { return *this == identity; }

    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& s);
    // Scale first, then rotate, then translate.
    static Matrix4x4 TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale);
    // Vertical field of view in degrees; near/far are positive distances along +z (metres).
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // World-to-view matrix for a camera at eye looking at target.
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3::up);

    Matrix4x4 operator*(const Matrix4x4& b) const;
    Vector4 operator*(const Vector4& v) const;
    // Column by column within 1e-5, like the vectors.
    bool operator==(const Matrix4x4& o) const;
    bool operator!=(const Matrix4x4& o) const { return !(*this == o); }

    // With the perspective divide.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transforms only (ignores the bottom row): cheaper.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Directions: no translation.
    Vector3 MultiplyVector(const Vector3& v) const;

    // General inverse; a singular matrix gives zero.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    // Rotation of an orthogonal (possibly scaled) matrix.
    Quaternion rotation() const;
    Vector3 lossyScale() const;
};

inline constexpr Matrix4x4 Matrix4x4::identity{
    {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

}  // namespace kv

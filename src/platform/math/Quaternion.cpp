/*
 * Converts rotations between quaternions, Euler angles, axis and angle, and basis vectors, and
 * blends between them. LookRotation builds an orthonormal basis and hands it to FromBasis, falling
 * back to FromToRotation when the up vector gives no roll. Slerp and RotateTowards both go through
 * SlerpUnclamped, with t limited beforehand. The blends end in Normalize, and a direction or axis
 * too short to use yields identity.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// Wraps degrees into [0, 360); rounding must never produce 360 itself.
float WrapDegrees(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    // A tiny negative such as -1e-9 has become 359.999999999, which rounds to 360 as a float; the
    // check below maps it to 0.
    float f = static_cast<float>(r);
    return f >= 360.0f || f == 0.0f ? 0.0f : f;  // also turns -0 into 0
}

Quaternion Scaled(const Quaternion& q, float s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}

Quaternion Added(const Quaternion& a, const Quaternion& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f,
          hz = zDeg * Mathf::Deg2Rad * 0.5f;
    Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return qy * qx * qz;  // z first, then x, then y
}

Vector3 Quaternion::eulerAngles() const {
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n < 1e-20) return Vector3::zero;
    double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    // Elements of R = Ry * Rx * Rz.
    double m12 = 2.0 * (qy * qz - qw * qx);
    // Rounding can push the sine just past 1, where asin would return NaN.
    double sinX = std::clamp(-m12, -1.0, 1.0);
    double ex = std::asin(sinX), ey, ez;
    if (std::fabs(sinX) < 1.0 - 1e-7) {
        // Both arguments carry the factor cos(x), which is positive here and so drops out of each
        // angle.
        ey = std::atan2(2.0 * (qx * qz + qw * qy), 1.0 - 2.0 * (qx * qx + qy * qy));
        ez = std::atan2(2.0 * (qx * qy + qw * qz), 1.0 - 2.0 * (qx * qx + qz * qz));
    } else {
        // Looking straight up or down: y and z turn about the same axis, so put it all in y.
        ez = 0.0;
        // With z at 0 the matrix's first column is (cos y, 0, -sin y), which survives when cos(x)
        // vanishes.
        ey = std::atan2(-2.0 * (qx * qz - qw * qy), 1.0 - 2.0 * (qy * qy + qz * qz));
    }
    constexpr double kToDeg = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(ex * kToDeg), WrapDegrees(ey * kToDeg), WrapDegrees(ez * kToDeg)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    Vector3 a = axis.normalized();
    if (a == Vector3::zero) return identity;
    float h = angleDeg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = normalized();
    float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angleDeg = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
    // Sine of the half angle; near 0 or 360 degrees it vanishes and the axis is arbitrary, so
    // right stands in.
    float s = std::sqrt(Mathf::Max(0.0f, 1.0f - cw * cw));
    axis = s > 1e-6f ? Vector3(q.x / s, q.y / s, q.z / s) : Vector3::right;
}

Quaternion Quaternion::FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Columns of the rotation matrix are r, u, f; Shepperd's method picks the stable branch.
    float m00 = r.x, m10 = r.y, m20 = r.z, m01 = u.x, m11 = u.y, m21 = u.z, m02 = f.x, m12 = f.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = 0.5f / std::sqrt(trace + 1.0f);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
    } else if (m00 > m11 && m00 > m22) {
        // Here w is at most one half, so the largest of x, y, z is large enough to divide by. A
        // half turn about x gives s = 4 and x = 1.
        float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero) return identity;
    Vector3 r = Vector3::Cross(upwards, f);
    // Up along forward leaves the roll undefined: take the shortest turn from +z instead.
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward, f);
    r.Normalize();
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a == Vector3::zero || b == Vector3::zero) return identity;
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity;
    // Opposite vectors have no unique turning axis and their cross product vanishes; an axis
    // perpendicular to a serves, taken from up when a lies along x.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right, a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // s is twice the cosine of the half angle and c has length sin(angle), so c / s has length
    // sin(half). For 90 degrees, d = 0, s = 1.414 and w = 0.707.
    float s = std::sqrt((1.0f + d) * 2.0f);
    return Quaternion(c.x / s, c.y / s, c.z / s, s * 0.5f).normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value makes q and -q count as one orientation. Below about 0.16 degrees the
    // result is exactly 0, which RotateTowards uses to finish on its target.
    float d = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion end = b;
    float d = Dot(a, b);
    if (d < 0.0f) {  // q and -q are the same rotation: take the short way
        end = Scaled(b, -1.0f);
        d = -d;
    }
    // Near-equal inputs would divide by a sine close to 0, and a straight blend is practically
    // identical there.
    if (d > 0.9995f) return Normalize(Added(Scaled(a, 1.0f - t), Scaled(end, t)));
    float theta = std::acos(Mathf::Min(d, 1.0f));
    float sinTheta = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / sinTheta;
    float wb = std::sin(t * theta) / sinTheta;
    return Normalize(Added(Scaled(a, wa), Scaled(end, wb)));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion end = Dot(a, b) < 0.0f ? Scaled(b, -1.0f) : b;
    return Normalize(Added(Scaled(a, 1.0f - t), Scaled(end, t)));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents passing the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float n = std::sqrt(Dot(q, q));
    if (n < 1e-12f) return identity;
    return Scaled(q, 1.0f / n);
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    // Expands q * v * inverse(q) into two cross products, which holds only for a unit quaternion.
    Vector3 u(x, y, z);
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

}  // namespace kv

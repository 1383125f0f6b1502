/*
 * Holds the longer vector operations: stepping, angles, projection and smoothing. RotateTowards
 * works through Slerp, which turns one unit vector towards the other with a quaternion and blends
 * the lengths separately. SmoothDamp keeps its state in the caller's velocity, so the same
 * variable must be passed from step to step.
 */
#include "platform/math/Vector3.h"

#include "platform/math/Quaternion.h"

namespace kv {

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sq = d.sqrMagnitude();
    // Equal points return early, as the division below would give NaN. A negative delta skips the
    // arrival test and moves away from the target.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    float c = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sq = onNormal.sqrMagnitude();
    if (sq < Mathf::Epsilon) return zero;
    // Dividing by the squared length lets onNormal have other lengths than 1: (3, 4, 0) onto (2,
    // 0, 0) gives 2 * 6/4 = 3 on x.
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - normal * (2.0f * Dot(normal, direction));
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq <= maxLength * maxLength) return v;
    return v / std::sqrt(sq) * maxLength;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    float la = a.magnitude(), lb = b.magnitude();
    if (la < 1e-6f || lb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float angle = Angle(na, nb);
    Vector3 axis = Cross(na, nb);
    // Opposite directions have no unique plane: turn through any perpendicular.
    if (axis.sqrMagnitude() < 1e-12f) {
        if (Dot(na, nb) > 0.0f) return LerpUnclamped(a, b, t);
        // When na lies close to the x axis, its cross product with right would nearly vanish, so
        // up is used.
        axis = Cross(na, std::fabs(na.x) < 0.9f ? right : up);
    }
    Vector3 dir = Quaternion::AngleAxis(angle * t, axis) * na;
    return dir * Mathf::LerpUnclamped(la, lb, t);
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float lc = current.magnitude(), lt = target.magnitude();
    float length = Mathf::MoveTowards(lc, lt, maxMagnitudeDelta);
    if (lc < 1e-6f || lt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    float angle = Angle(current, target) * Mathf::Deg2Rad;
    if (angle < 1e-6f) return current / lc * length;
    // The share of the whole turn allowed now: 0.5 of 2 radians gives t = 0.25.
    float t = Mathf::Min(1.0f, maxRadiansDelta / angle);
    // Normalizing again matters because Slerp's straight-line fallback can shorten the vector
    // slightly.
    return Slerp(current / lc, target / lt, t).normalized() * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 clampedTarget = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;
    // Never overshoot the target.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        // A leftover velocity would carry the next call past the target.
        velocity = zero;
    }
    return output;
}

}  // namespace kv

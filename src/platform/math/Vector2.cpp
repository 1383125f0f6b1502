/*
 * Moves, measures, reflects and limits 2D vectors. MoveTowards steps by a given length and keeps
 * no state, while SmoothDamp eases in and carries its motion between calls in the caller's
 * velocity. SmoothDamp relies on ClampMagnitude to bound the distance it reacts to.
 */
#include "platform/math/Vector2.h"

namespace kv {

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    Vector2 d = target - current;
    float sq = d.sqrMagnitude();
    // An exact hit must return before the division below; a negative delta skips the snap and
    // moves away from the target.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can exceed 1, where acos would return NaN.
    float c = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::Reflect(const Vector2& direction, const Vector2& normal) {
    return direction - normal * (2.0f * Dot(normal, direction));
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq <= maxLength * maxLength) return v;
    return v / std::sqrt(sq) * maxLength;
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) for a critically damped spring, so long frames still settle.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Capping the lag at maxSpeed * smoothTime limits the speed of the approach.
    Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector2 clampedTarget = current - change;
    Vector2 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * decay;
    Vector2 output = clampedTarget + (change + temp) * decay;
    // Never overshoot the target.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = Vector2();
    }
    return output;
}

}  // namespace kv

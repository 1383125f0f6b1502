/*
 * Holds the scalar helpers that take more than a line. The angle versions build on the linear
 * ones: DeltaAngle uses Repeat to find the short way round, and the result is then added to the
 * starting angle, so angles returned may lie outside 0..360.
 */
#include "platform/math/Mathf.h"

namespace kv {

// Lands exactly on target once within maxDelta. A negative maxDelta moves away from it.
float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Closed-form critically damped spring with a cubic approximation of exp(-x).
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        // Coming from above, or starting on the target, both sides of the test are false, so that
        // case is caught too.
        output = originalTarget;
        velocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
    // Moves target to the turn nearest current: from 350 to 10 the spring aims at 370.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

float Mathf::Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    // floor rounds down, so negatives wrap upwards: -30 over 360 gives -30 + 360 = 330.
    float r = t - std::floor(t / length) * length;
    // Float rounding can land exactly on length for tiny negative t.
    if (r >= length) r = 0.0f;
    return Clamp(r, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 folds back to 3 - |4 - 3| = 2.
    return length - Abs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

bool Mathf::Approximately(float a, float b) {
    // The comparison is strict, so the Epsilon term is what lets two zeros match.
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float Mathf::Round(float v) {
    float r = std::round(v);  // halves away from zero
    // For exact halves, 2.5 gives 2 * round(1.25) = 2 and 3.5 gives 2 * round(1.75) = 4.
    if (Abs(v - std::trunc(v)) == 0.5f) r = 2.0f * std::round(v * 0.5f);
    return r;
}

int Mathf::RoundToInt(float v) {
    return static_cast<int>(Round(v));
}

}  // namespace kv

#pragma once
// Seedable random numbers (xoshiro256** seeded through splitmix64). Random draws from one
// process-wide stream, guarded by a mutex; subsystems that must not disturb it (or each other)
// own a RandomStream. The same seed always gives the same sequence on every platform; until
// InitState is called, Random starts from a different seed on every launch.
#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace kv {

class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 0x6b6f7276616e65ULL) { InitState(seed); }

    void InitState(uint64_t seed);
    uint64_t NextU64();
    // [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // [minInclusive, maxInclusive], both ends reachable; the bounds may come in either order.
    float Range(float minInclusive, float maxInclusive);
    // [0, 1], both ends reachable.
    float Value();
    float value() { return Value(); }
    // Uniform inside or on the unit disc / ball, and on the unit sphere.
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();
    // Uniformly distributed orientation.
    Quaternion rotation();

    struct State {
        uint64_t s[4];
        bool operator==(const State&) const = default;
    };
    State state() const { return state_; }
    void SetState(const State& s) { state_ = s; }

private:
    State state_{};
};

class Random {
public:
    static void InitState(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static float value() { return Value(); }
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
    static RandomStream::State state();
    static void SetState(const RandomStream::State& s);
};

}  // namespace kv

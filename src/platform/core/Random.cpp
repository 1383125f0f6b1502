/*
 * RandomStream keeps four words of state and derives every number, point and rotation from
 * NextU64; Random forwards to one shared stream under a mutex. Integer ranges, discs and balls
 * reject unsuitable draws and try again, so one call may advance the state by several steps.
 * Adding or removing a draw therefore shifts everything that follows it in a seeded sequence.
 */
#include "platform/core/Random.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

namespace kv {

namespace {

// Advances the caller's x as well as returning a mixed word, which is how repeated calls from one
// seed fill the state with different words.
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// k must lie between 1 and 63, since a shift by 64 is undefined.
constexpr uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void RandomStream::InitState(uint64_t seed) {
    // splitmix64 spreads any seed (0 included) over the whole state, which must not be all zero.
    for (uint64_t& word : state_.s) word = SplitMix64(seed);
}

uint64_t RandomStream::NextU64() {
    uint64_t* s = state_.s;
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    // Taken from the old s[1], which is overwritten below. The order of the updates matters too,
    // as later lines use words already changed by earlier ones.
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so the stream does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits before subtracting, because a range from a large negative to a large
    // positive int would overflow an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejecting the low remainder keeps every value equally likely.
    uint64_t threshold = (0 - span) % span;
    // The threshold equals 2^64 mod span. For a span of 10 it is 6, so draws 0 to 5 are retried
    // and the remaining count is an exact multiple of 10.
    uint64_t r = NextU64();
    while (r < threshold) r = NextU64();
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float RandomStream::Value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable and exact.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    float t = Value();
    float v = minInclusive + (maxInclusive - minInclusive) * t;
    // Clamp needs ordered bounds, while the caller may pass them reversed: Range(5, 2) with t =
    // 0.5 gives 3.5, clamped between 2 and 5.
    float lo = Mathf::Min(minInclusive, maxInclusive), hi = Mathf::Max(minInclusive, maxInclusive);
    return Mathf::Clamp(v, lo, hi);  // rounding must never step outside the bounds
}

Vector2 RandomStream::insideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // About 21% of the square lies outside the disc and is redrawn. Pulling those points
        // inward instead would make the distribution uneven.
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomStream::insideUnitSphere() {
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // The ball fills about 52% of its cube, so this takes roughly two tries on average.
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomStream::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float sq = p.sqrMagnitude();
        // The limit is on the squared length, so points within 0.01 of the centre are redrawn,
        // which also rules out dividing by zero.
        if (sq > 1e-4f) return p / std::sqrt(sq);  // near the centre the direction is noise
    }
}

Quaternion RandomStream::rotation() {
    // Shoemake's uniform rotation from three uniform numbers.
    float u1 = Value(), u2 = Value() * 2.0f * Mathf::PI, u3 = Value() * 2.0f * Mathf::PI;
    // The squares of a and b add up to 1, so the quaternion already has unit length apart from
    // rounding.
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).normalized();
}

namespace {

// Each launch plays differently unless the game is started with a seed (InitState).
uint64_t LaunchSeed() {
    std::random_device device;
    uint64_t seed = (uint64_t(device()) << 32) ^ device();
    // The clock is mixed in because random_device may be deterministic on some platforms.
    return seed ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

struct GlobalStream {
    std::mutex mutex;
    RandomStream stream{LaunchSeed()};
};

GlobalStream& Global() {
    static GlobalStream g;
    return g;
}

// The lock covers the whole call, so the several draws behind one point or rotation are never
// interleaved with another thread's.
template <class F>
auto WithGlobal(F&& f) {
    GlobalStream& g = Global();
    std::lock_guard lock(g.mutex);
    return f(g.stream);
}

}  // namespace

void Random::InitState(uint64_t seed) {
    WithGlobal([&](RandomStream& s) {
        s.InitState(seed);
        return 0;
    });
}

int Random::Range(int minInclusive, int maxExclusive) {
    return WithGlobal([&](RandomStream& s) { return s.Range(minInclusive, maxExclusive); });
}

float Random::Range(float minInclusive, float maxInclusive) {
    return WithGlobal([&](RandomStream& s) { return s.Range(minInclusive, maxInclusive); });
}

float Random::Value() {
    return WithGlobal([](RandomStream& s) { return s.Value(); });
}

Vector2 Random::insideUnitCircle() {
    return WithGlobal([](RandomStream& s) { return s.insideUnitCircle(); });
}

Vector3 Random::insideUnitSphere() {
    return WithGlobal([](RandomStream& s) { return s.insideUnitSphere(); });
}

Vector3 Random::onUnitSphere() {
    return WithGlobal([](RandomStream& s) { return s.onUnitSphere(); });
}

Quaternion Random::rotation() {
    return WithGlobal([](RandomStream& s) { return s.rotation(); });
}

RandomStream::State Random::state() {
    return WithGlobal([](RandomStream& s) { return s.state(); });
}

void Random::SetState(const RandomStream::State& st) {
    WithGlobal([&](RandomStream& s) {
        s.SetState(st);
        return 0;
    });
}

}  // namespace kv

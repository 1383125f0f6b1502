#pragma once
#include <cstdint>

namespace kv {

// The game clocks of the current world. Scaled time stops while the time scale is 0; real time
// never stops. Frame times are capped at maximumDeltaTime so a stall does not explode the physics.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();  // scaled seconds since start
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static double realtimeAsDouble();
    static float fixedDeltaTime();  // 0.02 s
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
    static bool inFixedTimeStep();
    static constexpr float kFixedStep = 0.02f;        // seconds
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  // seconds
    static constexpr int kMaxFixedStepsPerFrame = 17;  // a third of a second of steps
    static constexpr float kMaximumTimeScale = 100.0f;
};

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    double fixedTime = 0.0;
    double fixedAccumulator = 0.0;
    float timeScale = 1.0f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace kv

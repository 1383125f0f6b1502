/*
 * Reads the clocks kept in the current World and clamps the time scale on its way in. While a
 * fixed step runs, the scaled getters answer with the fixed step and the fixed clock. Nothing here
 * moves a clock; World::AdvanceClocks and World::FixedSteps do that.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/World.h"

namespace kv {

namespace {
// With no current world, reads and writes share one static state, and a scale set there does not
// carry over to a world made later.
TimeState& T() {
    static TimeState fallback;
    World* w = World::Current();
    return w ? w->time : fallback;
}
}  // namespace

float Time::deltaTime() { return T().inFixedStep ? kFixedStep : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time); }
double Time::timeAsDouble() { return T().inFixedStep ? T().fixedTime : T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtime); }
double Time::realtimeAsDouble() { return T().realtime; }
float Time::fixedDeltaTime() { return kFixedStep; }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) {
    // NaN or a negative scale stops the clock rather than poisoning it.
    T().timeScale = scale >= 0.0f ? std::min(scale, kMaximumTimeScale) : 0.0f;
}
uint64_t Time::frameCount() { return T().frameCount; }
bool Time::inFixedTimeStep() { return T().inFixedStep; }

}  // namespace kv

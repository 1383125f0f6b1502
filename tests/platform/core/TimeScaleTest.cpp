/*
 * Checks how the time scale affects fixed steps, timed calls and the different coroutine waits,
 * and that odd scales or frame lengths leave the clocks finite. Clocked starts one of each kind of
 * work in Start and counts how often each runs. The first test compares those counts before and
 * after the scale is set to zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/Recorder.h"

using namespace kv;

namespace {

class Clocked : public Behaviour {
public:
    int fixedSteps = 0;
    int timedCalls = 0;
    int scaledTicks = 0;
    int realTicks = 0;
    int frameTicks = 0;
    void FixedUpdate() override { ++fixedSteps; }
    void Tick() { ++timedCalls; }
    Routine Scaled() {
        while (true) {
            co_await WaitForSeconds{0.1f};
            ++scaledTicks;
        }
    }
    Routine Real() {
        while (true) {
            co_await WaitForSecondsRealtime{0.1f};
            ++realTicks;
        }
    }
    Routine PerFrame() {
        while (true) {
            co_await NextFrame{};
            ++frameTicks;
        }
    }
    void Start() override {
        InvokeRepeating(&Clocked::Tick, 0.1f, 0.1f);
        StartCoroutine(Scaled());
        StartCoroutine(Real());
        StartCoroutine(PerFrame());
    }
};

}  // namespace

TEST(TimeScale, ZeroStopsScaledWorkWhileRealTimeGoesOn) {
    World w;
    auto* c = GameObject::Create("clocked")->AddComponent<Clocked>();
    w.RunFor(1.0f);
    EXPECT_NEAR(c->fixedSteps, 50, 1);
    // Ticks fall due every 0.1 s from 0.1 s on, so the one at 1.0 s may or may not make it: nine
    // or ten.
    EXPECT_NEAR(c->timedCalls, 9, 1);
    EXPECT_NEAR(c->scaledTicks, 9, 1);
    EXPECT_NEAR(c->realTicks, 9, 1);

    // A copy of the component serves as a snapshot of its counters.
    Clocked before = *c;
    Time::SetTimeScale(0.0f);
    w.RunFor(1.0f);
    EXPECT_EQ(c->fixedSteps, before.fixedSteps);
    EXPECT_EQ(c->timedCalls, before.timedCalls);
    EXPECT_EQ(c->scaledTicks, before.scaledTicks);
    EXPECT_NEAR(c->realTicks - before.realTicks, 10, 1);
    EXPECT_NEAR(c->frameTicks - before.frameTicks, 60, 1) << "frame waits do not depend on the clock";
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);

    Time::SetTimeScale(1.0f);
    w.RunFor(0.5f);
    EXPECT_GT(c->timedCalls, before.timedCalls);
    EXPECT_GT(c->scaledTicks, before.scaledTicks);
}

TEST(TimeScale, BadValuesNeverPoisonTheClocks) {
    World w;
    struct Case {
        float scale;
        float expected;
    };
    // Negative and NaN scales become 0, 2 passes unchanged, and 1e9 is held at 100.
    for (Case c : {Case{-1.0f, 0.0f}, Case{std::nanf(""), 0.0f}, Case{2.0f, 2.0f}, Case{1e9f, 100.0f}}) {
        Time::SetTimeScale(c.scale);
        EXPECT_FLOAT_EQ(Time::timeScale(), c.expected) << c.scale;
    }
    // The last case left the scale at 100; the frame checks below are meant to run at normal
    // speed.
    Time::SetTimeScale(1.0f);
    for (float frame : {std::numeric_limits<float>::infinity(), std::nanf(""), -1.0f}) {
        double real = Time::realtimeAsDouble();
        w.Frame(frame);
        EXPECT_TRUE(std::isfinite(Time::realtimeAsDouble())) << frame;
        EXPECT_TRUE(std::isfinite(Time::timeAsDouble())) << frame;
        // One infinite or NaN step added to a running clock would stay in it for good. A single
        // frame may add at most kMaximumDeltaTime; the 1e-6 allows for rounding.
        EXPECT_LE(Time::realtimeAsDouble() - real, Time::kMaximumDeltaTime + 1e-6) << frame;
    }
}

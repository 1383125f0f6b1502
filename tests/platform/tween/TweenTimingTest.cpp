// When tweens move: the sampling, the exact last frame, delays, the clocks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TweenTestSupport.h"
#include "platform/core/Time.h"

namespace kvtest {
namespace {

using kv::EaseType;
using kv::Tween;
using kv::TweenArgs;
using kv::Vector3;

// Checks on which frame tweens start, update and finish, and that they end on the exact target.
// The tests start tweens on the fixture's box or on a recorded value, step the world, and compare
// positions, recorded values, callback counts and the number of live tweens. Time passes only
// through Frames, so durations turn into frame counts: 0.5 s is 30 frames, and the default
// duration of one second is 60. End values are compared for equality, as this helper does per
// component, while samples along the curve get a tolerance.
void ExpectExactly(const Vector3& got, const Vector3& want) {
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.z, want.z);
}

// The axes travel different distances, and y goes the other way, so a mixed-up component or sign
// shows. No time or ease is given, which checks the defaults too.
TEST_F(TweenTest, MoveToSamplesTheCurveAndLandsExactlyOnTheLastFrame) {
    const Vector3 from(1.0f, 2.0f, 3.0f), to(4.0f, -5.0f, 6.25f);
    box->transform()->SetPosition(from);
    int completed = 0;
    Tween::MoveTo(box, to, TweenArgs().OnComplete([&] { ++completed; }));

    Frames(30);
    Vector3 half = box->transform()->position();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(half[i], kv::Ease(EaseType::easeOutExpo, from[i], to[i], 0.5f), 1e-4f) << "axis " << i;

    // At 59/60 the remaining share is 2^(-10 * 59/60), about 0.0011, which leaves y roughly 0.008
    // away from its target.
    Frames(29);
    EXPECT_NE(box->transform()->position().y, to.y);  // easeOutExpo at 59/60 is still short of it
    EXPECT_EQ(completed, 0);

    Frames(1);
    ExpectExactly(box->transform()->position(), to);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::Count(), 0);

    // Further frames must neither complete the tween again nor move the box.
    Frames(10);
    EXPECT_EQ(completed, 1);
    ExpectExactly(box->transform()->position(), to);
}

TEST_F(TweenTest, ValueTweenDeliversTheEndValueOnceThenCompletes) {
    std::vector<float> values;
    // Starts at -1 so that a callback that never ran can't be mistaken for one that ran before any
    // update.
    int completedAfter = -1;
    TweenArgs args = TweenArgs().Time(0.5f).Ease(EaseType::easeInQuad).OnComplete([&] {
        completedAfter = static_cast<int>(values.size());
    });
    RecordValue(0.1f, 1.0f, args, values);
    // Ten frames more than the 0.5 s needs: a finished tween must add no further values to the 30.
    Frames(40);
    ASSERT_EQ(values.size(), 30u);
    // Index 14 is the 15th of 30 updates, so progress is 0.5.
    EXPECT_NEAR(values[14], kv::Ease(EaseType::easeInQuad, 0.1f, 1.0f, 0.5f), 1e-5f);
    EXPECT_LT(values[28], 1.0f);
    EXPECT_EQ(values[29], 1.0f);
    EXPECT_EQ(completedAfter, 30);  // after the last update, not before it
}

TEST_F(TweenTest, DelayHoldsAndAToTweenStartsFromWhereTheObjectIsWhenTheDelayEnds) {
    box->transform()->SetPosition({0.0f, 0.0f, 0.0f});
    int started = 0;
    Tween::MoveTo(box, {10.0f, 0.0f, 0.0f},
                  TweenArgs().Delay(0.5f).Time(0.5f).Ease(EaseType::linear).OnStart([&] { ++started; }));
    Frames(20);
    EXPECT_EQ(box->transform()->position().x, 0.0f);
    EXPECT_EQ(started, 0);
    box->transform()->SetPosition({4.0f, 0.0f, 0.0f});  // moved by someone else while waiting

    Frames(10);  // the delay ends on frame 30
    EXPECT_EQ(started, 1);
    // The frame that ends the delay samples progress 0, at the new start of 4.
    EXPECT_NEAR(box->transform()->position().x, 4.0f, 1e-4f);
    Frames(15);
    // Halfway from 4 to 10 is 7. A start taken when the tween was requested would give 5.
    EXPECT_NEAR(box->transform()->position().x, 7.0f, 1e-3f);
    Frames(15);
    EXPECT_EQ(box->transform()->position().x, 10.0f);
    EXPECT_EQ(started, 1);
}

TEST_F(TweenTest, DelayedValueTweenStaysSilentUntilItsDelayIsOver) {
    std::vector<float> values;
    RecordValue(0.92f, 0.0f, TweenArgs().Delay(1.0f).Time(0.5f), values);
    Frames(59);
    EXPECT_TRUE(values.empty());
    Frames(1);  // 1 s: the first pass begins at its start value
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values[0], 0.92f, 1e-4f);
    Frames(29);
    EXPECT_GT(values.back(), 0.0f);
    Frames(1);
    EXPECT_EQ(values.back(), 0.0f);
    // One sample of the start value on the frame the delay ends, then 30 for the 0.5 s.
    EXPECT_EQ(values.size(), 31u);
}

TEST_F(TweenTest, MoveFromJumpsAtOnceHoldsThroughTheDelayAndReturns) {
    box->transform()->SetPosition({5.0f, 1.0f, 2.0f});
    Tween::MoveFrom(box, {5.0f, 501.0f, 2.0f}, TweenArgs().Axes(kv::TweenAxes::y).Delay(1.0f).Time(0.5f));
    // No frame has run yet: the jump happens inside MoveFrom, before the delay is counted.
    EXPECT_EQ(box->transform()->position().y, 501.0f);
    Frames(59);
    EXPECT_EQ(box->transform()->position().y, 501.0f);
    // Frame 90 in total: 60 for the delay and 30 for the way back to the placed height.
    Frames(31);
    ExpectExactly(box->transform()->position(), {5.0f, 1.0f, 2.0f});
}

class Starter : public kv::Behaviour {
public:
    void Update() override {
        // Update runs every frame. Without this guard each frame would request another move, which
        // would take over from the one before.
        if (done) return;
        done = true;
        Tween::MoveTo(gameObject(), {6.0f, 0.0f, 0.0f}, TweenArgs().Ease(EaseType::linear));
    }
    bool done = false;
};

TEST_F(TweenTest, TweenStartedDuringAFrameFirstMovesOnTheNext) {
    box->AddComponent<Starter>();
    Frames(1);  // Update starts the tween; its own frame's time is not charged to it
    EXPECT_EQ(Tween::Count(), 1);
    EXPECT_EQ(box->transform()->position().x, 0.0f);
    Frames(30);
    // 30 of 60 frames give 3. Charging the starting frame as well would give 3.1.
    EXPECT_NEAR(box->transform()->position().x, 3.0f, 1e-4f);
    Frames(30);
    EXPECT_EQ(box->transform()->position().x, 6.0f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotRealTimeOnes) {
    std::vector<float> scaled, real;
    RecordValue(5.0f, 0.0f, TweenArgs().Time(6.0f), scaled);
    RecordValue(5.0f, 0.0f, TweenArgs().Time(6.0f).IgnoreTimeScale(), real);
    // Set after both tweens were requested, so running tweens have to follow a change of the
    // scale.
    kv::Time::SetTimeScale(0.0f);
    Frames(360);
    EXPECT_TRUE(scaled.empty());
    ASSERT_EQ(real.size(), 360u);
    // The 120th frame is 2 s of 6, so the value is 5 * 2^(-10/3), about 0.5.
    EXPECT_NEAR(real[119], 5.0f * std::pow(2.0f, -10.0f * 2.0f / 6.0f), 1e-3f);  // at 2 s
    EXPECT_EQ(real.back(), 0.0f);
    EXPECT_EQ(Tween::Count(), 1);

    kv::Time::SetTimeScale(0.5f);  // half speed: 6 s of tween take 12 s
    // The frozen tween kept its progress at zero, so it needs the full 720 frames from here.
    Frames(719);
    EXPECT_NE(scaled.back(), 0.0f);
    Frames(1);
    EXPECT_EQ(scaled.back(), 0.0f);
    EXPECT_EQ(Tween::Count(), 0);
}

// The value, the completion and the removal all happen inside the call, as no frame is stepped.
TEST_F(TweenTest, ZeroTimeTweenAppliesAtOnce) {
    auto* swatch = box->AddComponent<Swatch>();
    int completed = 0;
    Tween::FadeTo(box, 0.0f, TweenArgs().Time(0.0f).IgnoreTimeScale().OnComplete([&] { ++completed; }));
    EXPECT_EQ(swatch->color.a, 0.0f);
    EXPECT_EQ(swatch->color.r, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::Count(), 0);
}

}  // namespace
}  // namespace kvtest

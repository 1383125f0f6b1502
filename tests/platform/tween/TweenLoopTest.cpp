// Looping and ping-pong tweens: exact turning points, carried time, a completion per pass.
#include <gtest/gtest.h>

#include <vector>

#include "TweenTestSupport.h"
#include "platform/core/Log.h"

namespace kvtest {
namespace {

using kv::EaseType;
using kv::LoopType;
using kv::Tween;
using kv::TweenArgs;

TEST_F(TweenTest, LoopRestartsFromTheStartAfterDeliveringTheEnd) {
    std::vector<float> values;
    int passes = 0;
    RecordValue(0.0f, 10.0f,
                TweenArgs().Ease(EaseType::linear).Loop(LoopType::loop).OnComplete([&] { ++passes; }),
                values);
    Frames(60);
    EXPECT_EQ(values.back(), 10.0f);
    EXPECT_EQ(passes, 1);
    Frames(1);
    EXPECT_NEAR(values.back(), 10.0f / 60.0f, 1e-3f);  // back at the start, not stuck at the end
    Frames(29);
    EXPECT_NEAR(values.back(), 5.0f, 1e-3f);
    Frames(30);
    EXPECT_EQ(values.back(), 10.0f);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(Tween::Count(), 1);
}

TEST_F(TweenTest, LoopCarriesTheSurplusOfALongFrameIntoTheNextPass) {
    std::vector<float> values;
    RecordValue(0.0f, 1.0f, TweenArgs().Time(0.25f).Ease(EaseType::linear).Loop(LoopType::loop), values);
    Frames(1, 0.3f);  // crosses the end: the end value is delivered exactly
    EXPECT_EQ(values.back(), 1.0f);
    Frames(1, 0.1f);  // 0.05 s were left over, so this pass is 0.15 s in
    EXPECT_NEAR(values.back(), 0.6f, 1e-4f);
}

TEST_F(TweenTest, PingPongRunsTheCurveBackAndEndsEachWayExactly) {
    std::vector<float> values;
    int passes = 0;
    RecordValue(2.0f, 12.0f,
                TweenArgs().Ease(EaseType::easeInQuad).Loop(LoopType::pingPong).OnComplete([&] { ++passes; }),
                values);
    Frames(60);
    EXPECT_EQ(values.back(), 12.0f);
    Frames(15);  // mirrored: a quarter into the way back sits where the way out was at three quarters
    EXPECT_NEAR(values.back(), kv::Ease(EaseType::easeInQuad, 2.0f, 12.0f, 0.75f), 1e-3f);
    Frames(45);
    EXPECT_EQ(values.back(), 2.0f);
    Frames(60);
    EXPECT_EQ(values.back(), 12.0f);
    EXPECT_EQ(passes, 3);
}

TEST_F(TweenTest, ScaleByPingPongGrowsAndShrinksBackToThePlacedScale) {
    box->transform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    Tween::ScaleBy(box, {1.3f, 1.5f, 1.0f},
                   TweenArgs().Time(0.5f).Ease(EaseType::easeInQuad).Loop(LoopType::pingPong));
    Frames(30);
    kv::Vector3 peak = box->transform()->localScale();
    EXPECT_EQ(peak.x, 2.0f * 1.3f);
    EXPECT_EQ(peak.y, 3.0f);
    EXPECT_EQ(peak.z, 2.0f);
    Frames(30);
    kv::Vector3 rest = box->transform()->localScale();
    EXPECT_EQ(rest.x, 2.0f);
    EXPECT_EQ(rest.y, 2.0f);
    Frames(30 * 7);  // many passes later it has not drifted
    EXPECT_EQ(box->transform()->localScale().x, 2.0f * 1.3f);
}

TEST_F(TweenTest, ScaleFromPingPongSwingsBetweenTheFromScaleAndThePlacedOne) {
    box->transform()->SetLocalScale({1.0f, 1.0f, 4.0f});
    Tween::ScaleFrom(
        box, {0.9f, 0.9f, 0.0f},
        TweenArgs().Axes(kv::TweenAxes::xy).Time(0.5f).Ease(EaseType::linear).Loop(LoopType::pingPong));
    EXPECT_EQ(box->transform()->localScale().x, 0.9f);
    EXPECT_EQ(box->transform()->localScale().z, 4.0f);
    Frames(30);
    EXPECT_EQ(box->transform()->localScale().x, 1.0f);
    Frames(30);
    EXPECT_EQ(box->transform()->localScale().y, 0.9f);
    EXPECT_EQ(box->transform()->localScale().z, 4.0f);
}

TEST_F(TweenTest, LoopWithoutTimeIsRefusedAsALoopAndRunsOnce) {
    kv::Log::Capture log;
    std::vector<float> values;
    RecordValue(0.0f, 1.0f, TweenArgs().Time(0.0f).Loop(LoopType::loop), values);
    Frames(5);
    EXPECT_EQ(values, std::vector<float>{1.0f});
    EXPECT_EQ(Tween::Count(), 0);
    EXPECT_EQ(log.Count(kv::LogLevel::Warning, "loop"), 1);
}

}  // namespace
}  // namespace kvtest

// Drift scoring on a motorbike: a slide (rear slip) or a hard lean at speed scores, held on it
// builds the multiplier, a clean end banks it and a crash during it loses it.
#include <gtest/gtest.h>

#include "race/DriftPointController.h"

namespace {

constexpr float kStep = 0.02f;  // s, the physics step

// Feeds `seconds` of constant readings.
void Hold(DriftScoring& s, float seconds, float mph, float slip, float lean) {
    for (float t = 0; t < seconds - 1e-4f; t += kStep) s.Step(kStep, mph, slip, lean);
}

TEST(DriftScoring, OnlyASlideOrAHardLeanAtSpeedScores) {
    struct Case {
        const char* what;
        float mph, slip, lean;
        bool scores;
    };
    const Case cases[] = {
        {"straight and upright", 90, 0, 0, false}, {"a light lean", 90, 1, 4, false},
        {"a hard lean", 90, 0, 25, true},          {"a rear slide", 90, 8, 5, true},
        {"sliding too slowly", 25, 15, 35, false}, {"a slide to the other side", 60, -9, -20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriftScoring s;
        Hold(s, 1.0f, c.mph, c.slip, c.lean);
        EXPECT_EQ(s.currentDriftPoints > 0.0f, c.scores);
        EXPECT_EQ(s.totalDriftPoints, 0.0f) << "nothing is banked while the slide goes on";
    }
}

TEST(DriftScoring, AHeldSlideBuildsTheMultiplierAndACleanEndBanksIt) {
    DriftScoring s;
    Hold(s, 1.0f, 60, 12, 0);
    EXPECT_EQ(s.driftMultiplier, 1);
    EXPECT_NEAR(s.currentDriftPoints, 60.0f, 1.5f) << "full slide: 1 point a second per mph";
    Hold(s, 2.0f, 60, 12, 0);
    EXPECT_EQ(s.driftMultiplier, 2) << "after 2 s held";
    const float slide = s.currentDriftPoints;
    EXPECT_NEAR(slide, 60 + 60 + 2 * 60, 5.0f);
    Hold(s, 0.3f, 60, 0, 0);  // straightens briefly: still the same slide
    EXPECT_TRUE(s.Sliding());
    Hold(s, 1.0f, 60, 0, 0);
    EXPECT_FALSE(s.Sliding());
    EXPECT_FLOAT_EQ(s.totalDriftPoints, slide);
    EXPECT_FLOAT_EQ(s.bestDrift, slide);
    EXPECT_NEAR(s.longestDrift, 3.0f, 0.05f);
    EXPECT_EQ(s.driftMultiplier, 1) << "the next slide starts again at 1";
    EXPECT_EQ(s.currentDriftPoints, 0.0f);
}

TEST(DriftScoring, ACrashLosesTheSlideButKeepsWhatWasBanked) {
    DriftScoring s;
    Hold(s, 2.0f, 80, 12, 0);
    Hold(s, 1.0f, 80, 0, 0);
    const float banked = s.totalDriftPoints;
    ASSERT_GT(banked, 0.0f);
    Hold(s, 5.0f, 80, 12, 0);
    s.Crash();
    EXPECT_EQ(s.currentDriftPoints, 0.0f);
    EXPECT_FLOAT_EQ(s.totalDriftPoints, banked);
    EXPECT_FLOAT_EQ(s.bestDrift, banked) << "the lost, longer slide is no best";
    EXPECT_EQ(s.lost, 1);
    s.Crash();  // no slide in progress: nothing more to lose
    EXPECT_EQ(s.lost, 1);
}

TEST(DriftScoring, TheMultiplierStopsAtItsCap) {
    DriftScoring s;
    Hold(s, 30.0f, 70, 12, 0);
    EXPECT_EQ(s.driftMultiplier, DriftScoring::kMaxMultiplier);
    s.Bank();
    EXPECT_NEAR(s.longestDrift, 30.0f, 0.05f);
}

}  // namespace

namespace {

// A race of `bends` bends, each held as a slide of `slideSeconds` at `mph` and `intensity` (the
// lean's share of a full slide), with straights between.
float RideOf(int bends, float slideSeconds, float mph, float leanDegrees) {
    DriftScoring s;
    for (int b = 0; b < bends; ++b) {
        Hold(s, slideSeconds, mph, 0.0f, leanDegrees);
        Hold(s, 4.0f, mph + 20.0f, 0.0f, 0.0f);
    }
    return s.totalDriftPoints;
}

TEST(DriftScoring, ARiderWhoSlidesEveryBendEarnsGold) {
    // The stadium's drift tracks have about 30 bends in their two laps (the autopilot's rides
    // there bank 27 to 31 slides). Thresholds of the drift levels: bronze 1000, gold 10000.
    const float everyBend = RideOf(30, 4.0f, 70.0f, DriftScoring::kLeanFullDegrees);
    EXPECT_GE(everyBend, 10000.0f) << everyBend;
    const float fewBends = RideOf(5, 1.0f, 70.0f, DriftScoring::kLeanFullDegrees);
    EXPECT_LT(fewBends, 1000.0f) << "a handful of short slides earns no medal: " << fewBends;
}

}  // namespace

// The curves against the textbook closed forms, written here independently of the engine's code.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/tween/Ease.h"

namespace {

using kv::EaseType;
// Compares the easing functions with reference curves computed here in double precision, then
// checks resting values, time clamping and name look-up. kCases pairs a type with its unit curve;
// the first test stretches that curve over each range in kRanges and compares the result with
// kv::Ease. Types without a row there, such as spring and punch, are covered by the loops over the
// enum and by single probes.
constexpr double kPi = 3.14159265358979323846;

// Four pieces of one parabola, joined at 1/d, 2/d and 2.5/d. The later ones have their low points
// at 1.5/d, 2.25/d and 2.625/d, with heights 0.75, 0.9375 and 0.984375. The second piece is used
// for t = 0.5 and gives 0.015625 + 0.75 = 0.765625; the last one reaches 1 at t = 1.
double OutBounce(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return n * std::pow(t - 1.5 / d, 2) + 0.75;
    if (t < 2.5 / d) return n * std::pow(t - 2.25 / d, 2) + 0.9375;
    return n * std::pow(t - 2.625 / d, 2) + 0.984375;
}

struct CurveCase {
    EaseType type;
    std::function<double(double)> unit;  // the curve from 0 to 1
};

// c1 sets how far the back curves overshoot, and c2 is the larger amount for the in-out form. c3
// is c1 + 1 so that c3 - c1 = 1, which makes easeInBack end at 1. c4 and c5 set the wave length of
// the elastic curves.
const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1, c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5;

const CurveCase kCases[] = {
    {EaseType::linear, [](double t) { return t; }},
    {EaseType::easeInQuad, [](double t) { return t * t; }},
    {EaseType::easeOutQuad, [](double t) { return 1 - (1 - t) * (1 - t); }},
    {EaseType::easeInOutQuad, [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
    {EaseType::easeInCubic, [](double t) { return t * t * t; }},
    {EaseType::easeOutCubic, [](double t) { return 1 - std::pow(1 - t, 3); }},
    {EaseType::easeInOutCubic,
     [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }},
    {EaseType::easeOutQuart, [](double t) { return 1 - std::pow(1 - t, 4); }},
    {EaseType::easeInOutQuart,
     [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2; }},
    {EaseType::easeInQuint, [](double t) { return std::pow(t, 5); }},
    {EaseType::easeInOutQuint,
     [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2; }},
    {EaseType::easeInSine, [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {EaseType::easeOutSine, [](double t) { return std::sin(t * kPi / 2); }},
    {EaseType::easeInOutSine, [](double t) { return -(std::cos(kPi * t) - 1) / 2; }},
    {EaseType::easeInExpo, [](double t) { return std::pow(2, 10 * t - 10); }},
    {EaseType::easeOutExpo, [](double t) { return 1 - std::pow(2, -10 * t); }},
    {EaseType::easeInOutExpo,
     [](double t) { return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2; }},
    {EaseType::easeInCirc, [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {EaseType::easeOutCirc, [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {EaseType::easeInOutCirc,
     [](double t) {
         // Each root holds only in its own half: at t = 0.75 the first would be taken of 1 - 2.25,
         // a negative number. At 0.5 both give 0.5, so the halves meet.
         return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
     }},
    {EaseType::easeOutBounce, OutBounce},
    {EaseType::easeInBounce, [](double t) { return 1 - OutBounce(1 - t); }},
    {EaseType::easeInOutBounce,
     [](double t) { return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2; }},
    {EaseType::easeInBack, [](double t) { return c3 * t * t * t - c1 * t * t; }},
    {EaseType::easeOutBack, [](double t) { return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2); }},
    {EaseType::easeInOutBack,
     [](double t) {
         // Each half is a back curve at double speed and half height. The first dips below 0, to
         // about -0.0997 at t = 0.25, and the second rises above 1 by the same amount at 0.75.
         return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
     }},
    {EaseType::easeInElastic,
     [](double t) { return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * c4); }},
    {EaseType::easeOutElastic,
     [](double t) { return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * c4) + 1; }},
    {EaseType::easeInOutElastic,
     [](double t) {
         // At t = 0.5 the sine's argument is -1.125 * c5, which is -pi / 2. Both branches then
         // give 0.5, so the halves join without a jump.
         return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                        : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
     }},
};

// A start away from zero and a falling range, so offset and sign mistakes show.
struct Range {
    float start, end;
};
const Range kRanges[] = {{2.0f, -6.0f}, {-0.5f, 300.0f}};

TEST(Ease, CurvesMatchTheClosedFormsAndHitTheirEndsExactly) {
    for (const CurveCase& c : kCases) {
        for (const Range& r : kRanges) {
            SCOPED_TRACE(std::string(kv::EaseName(c.type)) + " from " + std::to_string(r.start));
            // Both ends are compared without a tolerance. The plain formula would not do:
            // easeInExpo gives 2 to the power -10, about 0.001, at t = 0, so the exact ends need
            // separate treatment in kv::Ease.
            EXPECT_EQ(kv::Ease(c.type, r.start, r.end, 0.0f), r.start);
            EXPECT_EQ(kv::Ease(c.type, r.start, r.end, 1.0f), r.end);
            // These times are exact in float, and 0.5 is where the in-out formulas change branch.
            for (float t : {0.25f, 0.5f, 0.75f}) {
                // For the range 2 to -6, easeInQuad at 0.5 gives 2 + (-8) * 0.25 = 0.
                double want = r.start + (r.end - r.start) * c.unit(t);
                // The tolerance grows with the range, as rounding in float does: 0.00016 for 2 to
                // -6 and about 0.006 for -0.5 to 300.
                EXPECT_NEAR(kv::Ease(c.type, r.start, r.end, t), want, 2e-5 * std::abs(r.end - r.start))
                    << "t = " << t;
            }
        }
    }
}

TEST(Ease, EveryCurveRestsOnItsEndAndClampsTime) {
    // Relies on the enum running without gaps from 0 to punch; a type added after punch would not
    // be visited.
    for (int i = 0; i <= static_cast<int>(EaseType::punch); ++i) {
        auto type = static_cast<EaseType>(i);
        SCOPED_TRACE(std::string(kv::EaseName(type)));
        float rest = type == EaseType::punch ? 3.0f : 7.0f;  // a punch settles back where it began
        // EaseEnd takes no time, so it must agree with what Ease returns at time 1 and later.
        EXPECT_EQ(kv::EaseEnd(type, 3.0f, 7.0f), rest);
        EXPECT_EQ(kv::Ease(type, 3.0f, 7.0f, 1.0f), rest);
        EXPECT_EQ(kv::Ease(type, 3.0f, 7.0f, 1.5f), rest);
        EXPECT_EQ(kv::Ease(type, 3.0f, 7.0f, 0.0f), 3.0f);
        EXPECT_EQ(kv::Ease(type, 3.0f, 7.0f, -0.5f), 3.0f);
        // A time that is not a number counts as 0. It fails every ordered comparison, so a plain
        // clamp could let it through into the result.
        EXPECT_EQ(kv::Ease(type, 3.0f, 7.0f, std::nanf("")), 3.0f);
    }
}

TEST(Ease, OvershootingCurvesLeaveTheRangeAndPunchKicksTowardTheEnd) {
    // By the closed forms above, easeOutBack is about 1.10 at 0.6 and easeInBack about -0.046 at
    // 0.2, so neither may be clamped to the range.
    EXPECT_GT(kv::Ease(EaseType::easeOutBack, 0.0f, 1.0f, 0.6f), 1.0f);
    EXPECT_LT(kv::Ease(EaseType::easeInBack, 0.0f, 1.0f, 0.2f), 0.0f);
    EXPECT_GT(kv::Ease(EaseType::spring, 0.0f, 1.0f, 0.5f), 1.0f);
    EXPECT_GT(kv::Ease(EaseType::punch, 0.0f, 2.0f, 0.075f), 1.0f);  // the first crest, near 1.4
    // The kick has nearly died out just before the end, so the exact return to the start value at
    // time 1 makes no visible jump.
    EXPECT_NEAR(kv::Ease(EaseType::punch, 0.0f, 2.0f, 0.99f), 0.0f, 0.01f);
}

TEST(Ease, NamesRoundTripAndUnknownNamesFallBack) {
    for (int i = 0; i <= static_cast<int>(EaseType::punch); ++i) {
        auto type = static_cast<EaseType>(i);
        bool ok = false;
        // The round trip also proves the names unique: if two types shared one, at least one of
        // them would come back as the other.
        EXPECT_EQ(kv::EaseFromName(kv::EaseName(type), &ok), type);
        EXPECT_TRUE(ok) << kv::EaseName(type);
    }
    EXPECT_EQ(kv::EaseName(EaseType::easeInOutElastic), "easeInOutElastic");
    // Matching is exact and minds the case: an empty name, two wrong spellings of a real one and a
    // partial name all fall back to easeOutExpo. Only ok tells that from a real easeOutExpo.
    for (const char* bad : {"", "EaseOutExpo", "easeoutexpo", "bounce"}) {
        // Starts as the opposite of what is expected, as in the loop above, so a look-up that
        // never writes it is caught.
        bool ok = true;
        EXPECT_EQ(kv::EaseFromName(bad, &ok), EaseType::easeOutExpo) << bad;
        EXPECT_FALSE(ok) << bad;
    }
    bool ok = false;
    EXPECT_EQ(kv::LoopFromName("pingPong", &ok), kv::LoopType::pingPong);
    EXPECT_TRUE(ok);
    // Loop names fall back to none instead. ok is still true from the call before, so the false
    // below was written by this one.
    EXPECT_EQ(kv::LoopFromName("pingpong", &ok), kv::LoopType::none);
    EXPECT_FALSE(ok);
    EXPECT_EQ(kv::LoopName(kv::LoopType::loop), "loop");
}

}  // namespace

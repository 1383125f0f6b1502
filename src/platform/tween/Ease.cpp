/*
 * Evaluates easing curves and converts curves and loop modes to and from their names. The table
 * kCurves ties each enum value to its name and function, and a compile-time check on its order
 * lets EntryOf find a row by index. Ease answers for both ends itself and passes a curve only a t
 * strictly between 0 and 1, together with the start and the change. Several curves depend on that:
 * some miss their ends slightly, others would give NaN outside the range.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cmath>
#include <utility>

namespace kv {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;  // the usual 10 % overshoot of the back curves

// Penner's forms over a unit duration: b = start, c = change, t in (0, 1).
using Curve = float (*)(float b, float c, float t);

float InQuad(float b, float c, float t) {
    return c * t * t + b;
}
// t * (t - 2) runs from 0 to -1, so negating it gives a fast start and a soft landing: with b = 0
// and c = 1, t = 0.5 gives 0.75.
float OutQuad(float b, float c, float t) {
    return -c * t * (t - 2.0f) + b;
}
// Doubling t lets each half run its own curve over half the change; the halves meet at b + c / 2.
// With b = 0 and c = 1, t = 0.75 becomes 1.5, then 0.5, and gives 0.875.
float InOutQuad(float b, float c, float t) {
    t *= 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t + b;
    t -= 1.0f;
    return -c / 2.0f * (t * (t - 2.0f) - 1.0f) + b;
}
float InCubic(float b, float c, float t) {
    return c * t * t * t + b;
}
// Shifting t to -1..0 turns the In curve around. An odd power keeps the minus sign, so 1 is added:
// t = 0.5 gives -0.125 + 1 = 0.875 of the change.
float OutCubic(float b, float c, float t) {
    t -= 1.0f;
    return c * (t * t * t + 1.0f) + b;
}
float InOutCubic(float b, float c, float t) {
    t *= 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t * t + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * t + 2.0f) + b;
}
float InQuart(float b, float c, float t) {
    return c * t * t * t * t + b;
}
// An even power loses the minus sign of the shifted t, so here the change is negated and 1
// subtracted: t = 0.5 gives -(0.0625 - 1) = 0.9375 of the change.
float OutQuart(float b, float c, float t) {
    t -= 1.0f;
    return -c * (t * t * t * t - 1.0f) + b;
}
float InOutQuart(float b, float c, float t) {
    t *= 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t * t * t + b;
    t -= 2.0f;
    return -c / 2.0f * (t * t * t * t - 2.0f) + b;
}
float InQuint(float b, float c, float t) {
    return c * t * t * t * t * t + b;
}
float OutQuint(float b, float c, float t) {
    t -= 1.0f;
    return c * (t * t * t * t * t + 1.0f) + b;
}
float InOutQuint(float b, float c, float t) {
    t *= 2.0f;
    if (t < 1.0f) return c / 2.0f * t * t * t * t * t + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * t * t * t + 2.0f) + b;
}
// A quarter cosine wave falling from 1 to 0; adding c makes it start at b instead of b - c.
float InSine(float b, float c, float t) {
    return -c * std::cos(t * (kPi / 2.0f)) + c + b;
}
float OutSine(float b, float c, float t) {
    return c * std::sin(t * (kPi / 2.0f)) + b;
}
float InOutSine(float b, float c, float t) {
    return -c / 2.0f * (std::cos(kPi * t) - 1.0f) + b;
}
// At t = 0 the power is 1/1024, not 0, so the formula alone would not begin exactly at b; Ease
// returns the start itself.
float InExpo(float b, float c, float t) {
    return c * std::pow(2.0f, 10.0f * (t - 1.0f)) + b;
}
// Half the change is done by t = 0.1, and the remainder halves with every further tenth. At t = 1
// it would still be 1/1024 short, which Ease covers by returning the end value.
float OutExpo(float b, float c, float t) {
    return c * (-std::pow(2.0f, -10.0f * t) + 1.0f) + b;
}
float InOutExpo(float b, float c, float t) {
    t *= 2.0f;
    if (t < 1.0f) return c / 2.0f * std::pow(2.0f, 10.0f * (t - 1.0f)) + b;
    t -= 1.0f;
    return c / 2.0f * (-std::pow(2.0f, -10.0f * t) + 2.0f) + b;
}
// A quarter circle: t = 0.6 gives 1 - 0.8 = 0.2 of the change. A t above 1 would put a negative
// number under the root and give NaN.
float InCirc(float b, float c, float t) {
    return -c * (std::sqrt(1.0f - t * t) - 1.0f) + b;
}
float OutCirc(float b, float c, float t) {
    t -= 1.0f;
    return c * std::sqrt(1.0f - t * t) + b;
}
float InOutCirc(float b, float c, float t) {
    t *= 2.0f;
    if (t < 1.0f) return -c / 2.0f * (std::sqrt(1.0f - t * t) - 1.0f) + b;
    t -= 2.0f;
    return c / 2.0f * (std::sqrt(1.0f - t * t) + 1.0f) + b;
}
float Linear(float b, float c, float t) {
    return c * t + b;
}
// Overshoots and wobbles into place; not one of Penner's, but part of the usual set.
float Spring(float b, float c, float t) {
    // The sine makes the wobble, and the power of 1 - t damps it to nothing at the end. The last
    // factor falls from 2.2 to 1, so k goes from 0 to 1. A t above 1 would raise a negative base
    // to a fractional power, which is NaN.
    float k = (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t) *
              (1.0f + 1.2f * (1.0f - t));
    return b + c * k;
}
// Four parabolas that touch the full change where they join. 7.5625 is 2.75 squared, so the first
// reaches 1 at t = 1 / 2.75. The later ones dip to 0.75, 0.9375 and 0.984375 of the change, each
// bounce a quarter as deep as the one before.
float OutBounce(float b, float c, float t) {
    if (t < 1.0f / 2.75f) return c * (7.5625f * t * t) + b;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + b;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + b;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + b;
}
// OutBounce run backwards. The inner call starts from 0 so that b is added only once.
float InBounce(float b, float c, float t) {
    return c - OutBounce(0.0f, c, 1.0f - t) + b;
}
float InOutBounce(float b, float c, float t) {
    if (t < 0.5f) return InBounce(0.0f, c, t * 2.0f) * 0.5f + b;
    return OutBounce(0.0f, c, t * 2.0f - 1.0f) * 0.5f + c * 0.5f + b;
}
// The bracket is negative until t is about 0.63, so the value first moves away from the end, by up
// to a tenth of the change.
float InBack(float b, float c, float t) {
    return c * t * t * ((kBack + 1.0f) * t - kBack) + b;
}
float OutBack(float b, float c, float t) {
    t -= 1.0f;
    return c * (t * t * ((kBack + 1.0f) * t + kBack) + 1.0f) + b;
}
float InOutBack(float b, float c, float t) {
    // Each half covers only c / 2, so a larger factor is needed to keep the overshoot near a tenth
    // of the whole change.
    float s = kBack * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return c / 2.0f * (t * t * ((s + 1.0f) * t - s)) + b;
    t -= 2.0f;
    return c / 2.0f * (t * t * ((s + 1.0f) * t + s) + 2.0f) + b;
}
// Elastic curves with the amplitude equal to the change, so the phase offset is a quarter period.
float InElastic(float b, float c, float t) {
    // p is the length of one oscillation and s a quarter of it. As t nears 1 the sine tends to -1
    // and the power to 1, so the outer minus brings the value to b + c.
    const float p = 0.3f;
    const float s = p / 4.0f;
    t -= 1.0f;
    return -(c * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p)) + b;
}
float OutElastic(float b, float c, float t) {
    const float p = 0.3f;
    const float s = p / 4.0f;
    return c * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + c + b;
}
float InOutElastic(float b, float c, float t) {
    const float p = 0.3f * 1.5f;
    const float s = p / 4.0f;
    // Time now runs from -1 to 1. At 0 the sine is -1, and both branches give b + c / 2, so the
    // halves join without a jump.
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * (c * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p)) + b;
    return c * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) * 0.5f + c + b;
}
// There is no closing + c as in OutElastic, so the swing is centred on b and dies out there. At t
// = 0.075 the sine peaks and the value is about 0.59 of the change away from b.
float Punch(float b, float c, float t) {
    const float p = 0.3f;
    return b + c * std::pow(2.0f, -10.0f * t) * std::sin(t * (2.0f * kPi) / p);
}

struct CurveEntry {
    EaseType type;
    std::string_view name;
    Curve curve;
};

// In enum order, so an entry is found by index.
constexpr std::array<CurveEntry, 33> kCurves{{
    {EaseType::easeInQuad, "easeInQuad", InQuad},
    {EaseType::easeOutQuad, "easeOutQuad", OutQuad},
    {EaseType::easeInOutQuad, "easeInOutQuad", InOutQuad},
    {EaseType::easeInCubic, "easeInCubic", InCubic},
    {EaseType::easeOutCubic, "easeOutCubic", OutCubic},
    {EaseType::easeInOutCubic, "easeInOutCubic", InOutCubic},
    {EaseType::easeInQuart, "easeInQuart", InQuart},
    {EaseType::easeOutQuart, "easeOutQuart", OutQuart},
    {EaseType::easeInOutQuart, "easeInOutQuart", InOutQuart},
    {EaseType::easeInQuint, "easeInQuint", InQuint},
    {EaseType::easeOutQuint, "easeOutQuint", OutQuint},
    {EaseType::easeInOutQuint, "easeInOutQuint", InOutQuint},
    {EaseType::easeInSine, "easeInSine", InSine},
    {EaseType::easeOutSine, "easeOutSine", OutSine},
    {EaseType::easeInOutSine, "easeInOutSine", InOutSine},
    {EaseType::easeInExpo, "easeInExpo", InExpo},
    {EaseType::easeOutExpo, "easeOutExpo", OutExpo},
    {EaseType::easeInOutExpo, "easeInOutExpo", InOutExpo},
    {EaseType::easeInCirc, "easeInCirc", InCirc},
    {EaseType::easeOutCirc, "easeOutCirc", OutCirc},
    {EaseType::easeInOutCirc, "easeInOutCirc", InOutCirc},
    {EaseType::linear, "linear", Linear},
    {EaseType::spring, "spring", Spring},
    {EaseType::easeInBounce, "easeInBounce", InBounce},
    {EaseType::easeOutBounce, "easeOutBounce", OutBounce},
    {EaseType::easeInOutBounce, "easeInOutBounce", InOutBounce},
    {EaseType::easeInBack, "easeInBack", InBack},
    {EaseType::easeOutBack, "easeOutBack", OutBack},
    {EaseType::easeInOutBack, "easeInOutBack", InOutBack},
    {EaseType::easeInElastic, "easeInElastic", InElastic},
    {EaseType::easeOutElastic, "easeOutElastic", OutElastic},
    {EaseType::easeInOutElastic, "easeInOutElastic", InOutElastic},
    {EaseType::punch, "punch", Punch},
}};

// The size check takes punch as the last enumerator. A new curve goes before it, with its row at
// the same position in the table; one added after punch would slip past this check.
constexpr bool InEnumOrder() {
    for (size_t i = 0; i < kCurves.size(); ++i)
        if (static_cast<size_t>(kCurves[i].type) != i) return false;
    return kCurves.size() == static_cast<size_t>(EaseType::punch) + 1;
}
static_assert(InEnumOrder(), "kCurves must list every EaseType in enum order");

// A negative enum value becomes a huge size_t, so one comparison catches both ends; such values
// get the easeOutExpo row.
const CurveEntry& EntryOf(EaseType type) {
    auto i = static_cast<size_t>(type);
    return i < kCurves.size() ? kCurves[i] : kCurves[static_cast<size_t>(EaseType::easeOutExpo)];
}

// Searched by value or by name, so unlike kCurves its order carries no meaning.
constexpr std::array<std::pair<LoopType, std::string_view>, 3> kLoops{{
    {LoopType::none, "none"},
    {LoopType::loop, "loop"},
    {LoopType::pingPong, "pingPong"},
}};

}  // namespace

float EaseEnd(EaseType type, float start, float end) {
    return type == EaseType::punch ? start : end;
}

float Ease(EaseType type, float start, float end, float t) {
    if (!(t > 0.0f)) return start;  // also NaN
    if (t >= 1.0f) return EaseEnd(type, start, end);
    // The curve gets a change, not an end, so falling ranges work as well: from 10 to 4 the change
    // is -6.
    return EntryOf(type).curve(start, end - start, t);
}

EaseType EaseFromName(std::string_view name, bool* ok) {
    for (const CurveEntry& e : kCurves) {
        if (e.name != name) continue;
        if (ok) *ok = true;
        return e.type;
    }
    if (ok) *ok = false;
    return EaseType::easeOutExpo;
}

std::string_view EaseName(EaseType type) {
    return EntryOf(type).name;
}

LoopType LoopFromName(std::string_view name, bool* ok) {
    for (const auto& [type, text] : kLoops) {
        if (text != name) continue;
        if (ok) *ok = true;
        return type;
    }
    if (ok) *ok = false;
    return LoopType::none;
}

std::string_view LoopName(LoopType type) {
    for (const auto& [t, text] : kLoops)
        if (t == type) return text;
    return "none";
}

}  // namespace kv

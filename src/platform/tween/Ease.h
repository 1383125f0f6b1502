#pragma once
// The classic easing curves and the loop modes of tweens, with their names as scene data spells them.
#include <string_view>

namespace kv {

enum class EaseType {
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    linear,
    spring,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
    // A kick toward `end` that rings out and settles back on `start`.
    punch,
};

enum class LoopType { none, loop, pingPong };

// The value of the curve between start and end at t (clamped to 0..1). t = 0 gives start exactly and
// t = 1 gives EaseEnd(...) exactly; back, elastic, spring and punch overshoot in between.
float Ease(EaseType type, float start, float end, float t);
// Where the curve rests at t = 1: `end` for every curve but punch, which returns to `start`.
float EaseEnd(EaseType type, float start, float end);

// Exact, case-sensitive names ("easeOutExpo", "linear", ...). An unknown name sets *ok = false and
// gives easeOutExpo, the tween default.
EaseType EaseFromName(std::string_view name, bool* ok = nullptr);
std::string_view EaseName(EaseType type);
// "none", "loop", "pingPong"; an unknown name gives none.
LoopType LoopFromName(std::string_view name, bool* ok = nullptr);
std::string_view LoopName(LoopType type);

}  // namespace kv

#pragma once
// The parameters of one tween. Fill it with designated initialisers
//     TweenArgs{.time = 0.5f, .ease = EaseType::easeOutBack}
// or with the chained setters
//     TweenArgs().Time(0.5f).Delay(1.0f).EaseByName("easeOutBack").OnComplete([this] { Done(); })
// Unset fields keep the house defaults: 1 s, easeOutExpo, no delay, no loop, scaled clock.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenUpdateCallback.h"

namespace kv {

// Which components of a position, scale or rotation a tween drives; the others are left alone.
enum class TweenAxes : unsigned { x = 1, y = 2, z = 4, xy = 3, xz = 5, yz = 6, all = 7 };

struct TweenArgs {
    float time = 1.0f;   // s, one pass (one way of a ping-pong)
    float delay = 0.0f;  // s before the first pass
    EaseType ease = EaseType::easeOutExpo;
    LoopType loop = LoopType::none;
    // Run on real frame time, so the tween moves on while the time scale is 0 (pause, pop-ups).
    bool ignoreTimeScale = false;
    // Move and rotate in the parent's space instead of world space (scale is always local).
    bool isLocal = false;
    TweenAxes axes = TweenAxes::all;
    // Called once, when the delay is over and the first pass begins.
    std::function<void()> onStart;
    // Called on every frame the tween moves, the last one included.
    TweenUpdateCallback onUpdate;
    // Called after the update that delivers the end value; a looping tween calls it after every pass.
    std::function<void()> onComplete;
    // Label for Tween::StopByName.
    std::string name;

    TweenArgs& Time(float seconds) { return time = seconds, *this; }
    TweenArgs& Delay(float seconds) { return delay = seconds, *this; }
    TweenArgs& Ease(EaseType type) { return ease = type, *this; }
    // An unknown name is logged and leaves the ease as it was.
    TweenArgs& EaseByName(std::string_view easeName);
    TweenArgs& Loop(LoopType type) { return loop = type, *this; }
    TweenArgs& IgnoreTimeScale(bool on = true) { return ignoreTimeScale = on, *this; }
    TweenArgs& Local(bool on = true) { return isLocal = on, *this; }
    TweenArgs& Axes(TweenAxes which) { return axes = which, *this; }
    TweenArgs& OnStart(std::function<void()> fn) { return onStart = std::move(fn), *this; }
    TweenArgs& OnUpdate(TweenUpdateCallback fn) { return onUpdate = std::move(fn), *this; }
    TweenArgs& OnComplete(std::function<void()> fn) { return onComplete = std::move(fn), *this; }
    TweenArgs& Name(std::string label) { return name = std::move(label), *this; }

    bool Drives(int axis) const { return (static_cast<unsigned>(axes) >> axis) & 1u; }
};

}  // namespace kv

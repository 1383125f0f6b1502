#pragma once
// The game's way to start tweens, in the current world. Every call returns a handle (empty when the
// request was refused and logged, for example a null object). Positions are world positions unless
// args.isLocal; args.axes picks the components driven (Vector3 entries of other axes are ignored).
//
//     Tween::MoveTo(bike, {0, -0.74f, 0},
//     TweenArgs().Axes(TweenAxes::y).Delay(1).Ease(EaseType::easeOutBack)); Tween::ScaleFrom(popup,
//     Vector3::zero, TweenArgs{.time = 0.5f, .ease = EaseType::easeOutBack}); Tween::ValueTo(gameObject(), 5,
//     0, TweenArgs().Time(6).IgnoreTimeScale().OnUpdate([this](float v) {...}));
#include <functional>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/tween/ITweenColorTarget.h"
#include "platform/tween/TweenArgs.h"
#include "platform/tween/TweenHandle.h"

namespace kv {

class Tween {
public:
    static TweenHandle MoveTo(GameObject* target, const Vector3& position, TweenArgs args = {});
    // Puts the object at `position` now and tweens it back to where it stands.
    static TweenHandle MoveFrom(GameObject* target, const Vector3& position, TweenArgs args = {});
    static TweenHandle ScaleTo(GameObject* target, const Vector3& scale, TweenArgs args = {});
    static TweenHandle ScaleFrom(GameObject* target, const Vector3& scale, TweenArgs args = {});
    // To the scale at the start of the tween times `factor`, per axis.
    static TweenHandle ScaleBy(GameObject* target, const Vector3& factor, TweenArgs args = {});
    // Euler angles in degrees, each turning the short way round.
    static TweenHandle RotateTo(GameObject* target, const Vector3& eulerDegrees, TweenArgs args = {});
    // Adds the Euler angles in degrees; more than 360 turns more than once.
    static TweenHandle RotateBy(GameObject* target, const Vector3& eulerDegrees, TweenArgs args = {});
    // Drives args.onUpdate with the value. The tween lives as long as `owner` (or, without an owner,
    // as long as the scene that was active when it started).
    static TweenHandle ValueTo(GameObject* owner, float from, float to, TweenArgs args);

    // Colour tweens of the first ITweenColorTarget component of `target`.
    static TweenHandle ColorTo(GameObject* target, const Color& color, TweenArgs args = {});
    static TweenHandle FadeTo(GameObject* target, float alpha, TweenArgs args = {});
    // Colour tweens of a given colour target. A target that is a component lives and pauses with its
    // object; otherwise `owner`, when given, does.
    static TweenHandle ColorTo(ITweenColorTarget* target, const Color& color, TweenArgs args = {},
                               GameObject* owner = nullptr);
    static TweenHandle FadeTo(ITweenColorTarget* target, float alpha, TweenArgs args = {},
                              GameObject* owner = nullptr);
    // A colour tween into a setter, from `from` to `to`.
    static TweenHandle ColorTo(GameObject* owner, const Color& from, const Color& to,
                               std::function<void(const Color&)> setter, TweenArgs args = {});

    // Stops without completing: no further update, no onComplete.
    static void Stop(GameObject* target);
    static void Stop(TweenHandle handle);
    static void StopByName(std::string_view name);
    static bool IsRunning(TweenHandle handle);
    // Unfinished tweens of the current world (of one object).
    static int Count();
    static int Count(const GameObject* target);
};

}  // namespace kv

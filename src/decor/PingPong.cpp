#include "decor/PingPong.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

void PingPong::Awake() {
    placedScale_ = transform()->localScale();
}

void PingPong::OnEnable() {
    // A pulse cut off by a deactivation would otherwise be the size the next one grows from.
    kv::Tween::Stop(gameObject());
    transform()->SetLocalScale(placedScale_);
    kv::Tween::FadeTo(gameObject(), 0.0f, kv::TweenArgs().Time(0.0f).IgnoreTimeScale());
    PingPongAnim();
}

void PingPong::PingPongAnim() {
    kv::Tween::FadeTo(gameObject(), 1.0f, kv::TweenArgs().Time(kFadeInSeconds).IgnoreTimeScale());
    kv::Tween::ScaleBy(gameObject(), {X, Y, 1.0f},
                       kv::TweenArgs().Time(time).Loop(kv::LoopType::pingPong).Ease(effectType));
}

/*
 * Each enable stores the current scale and starts an endless tween from it; each disable stops
 * that tween before putting the stored scale back, so repeated cycles don't build on a
 * half-swollen size.
 */
#include "menu/AttentionPulse.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"

void AttentionPulse::OnEnable() {
    rest_ = transform()->localScale();
    // Ignoring the time scale keeps the button moving while game time is stopped. With the default
    // time, out and back takes 1.2 s.
    handle_ = kv::Tween::ScaleBy(gameObject(), factor,
                                 kv::TweenArgs()
                                     .Time(time)
                                     .Ease(kv::EaseType::easeInOutSine)
                                     .Loop(kv::LoopType::pingPong)
                                     .IgnoreTimeScale());
}

void AttentionPulse::OnDisable() {
    kv::Tween::Stop(handle_);
    handle_ = {};
    transform()->SetLocalScale(rest_);
}

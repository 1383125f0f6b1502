/*
 * Plays a swell and a fade together on each enable, and returns the object to its rest scale and
 * full opacity both before playing and on disable, so an interrupted burst leaves nothing behind.
 */
#include "menu/LockBreakBurst.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

void LockBreakBurst::OnEnable() {
    // The rest scale is taken only once, so a size left by a tween can never become the new rest.
    if (!restTaken_) {
        rest_ = transform()->localScale();
        restTaken_ = true;
    }
    ToRest();
    const kv::Vector3 end{rest_.x * growth.x, rest_.y * growth.y, rest_.z * growth.z};
    kv::Tween::ScaleTo(gameObject(), end, kv::TweenArgs().Time(time).Ease(kv::EaseType::easeOutQuad));
    kv::Tween::FadeTo(gameObject(), 0.0f, kv::TweenArgs().Time(time).Ease(kv::EaseType::easeInQuad));
}

void LockBreakBurst::OnDisable() {
    ToRest();
}

void LockBreakBurst::ToRest() {
    // The tweens are stopped first, or they could overwrite the restored scale and alpha.
    kv::Tween::Stop(gameObject());
    transform()->SetLocalScale(rest_);
    if (auto* g = GetComponent<kv::Graphic>()) g->SetColor(g->color().WithAlpha(1.0f));
}

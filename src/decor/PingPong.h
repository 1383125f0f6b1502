#pragma once
// Fades an image in and then pulses its size without end, each time its object becomes active,
// always from the size it was placed at.
#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Ease.h"

class PingPong : public kv::Behaviour {
public:
    static constexpr float kFadeInSeconds = 1.0f;
    float X = 1.3f, Y = 1.3f;  // scale factors at the peak of a pulse
    float time = 0.5f;         // s, one half-pulse
    kv::EaseType effectType = kv::EaseType::easeInQuad;

    void Awake() override;
    void OnEnable() override;
    void PingPongAnim();

private:
    kv::Vector3 placedScale_;
};

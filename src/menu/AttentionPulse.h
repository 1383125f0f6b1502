#pragma once
// The attention animation of a level button: a gentle endless swell of its size while enabled.
#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"
#include "platform/tween/TweenHandle.h"

class AttentionPulse : public kv::Behaviour {
public:
    kv::Vector3 factor{1.08f, 1.08f, 1.0f};  // scale at the peak of a swell
    float time = 0.6f;                       // seconds, one way

    void OnEnable() override;
    void OnDisable() override;

private:
    kv::Vector3 rest_ = kv::Vector3::one;
    kv::TweenHandle handle_;
};

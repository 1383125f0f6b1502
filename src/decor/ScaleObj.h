#pragma once
// Endless gentle breathing of one element's size, on the real clock (it keeps going while paused).
#include "platform/core/Behaviour.h"
#include "platform/tween/Ease.h"

class ScaleObj : public kv::Behaviour {
public:
    float _xx = 0.9f, _yy = 0.9f;  // start scale on x and y (absolute)
    float _time = 0.5f;            // s, one half-cycle
    float _delay = 0.0f;           // s before the first cycle
    kv::EaseType _easetype = kv::EaseType::linear;
    kv::LoopType _looptype = kv::LoopType::pingPong;

    void Awake() override;
};

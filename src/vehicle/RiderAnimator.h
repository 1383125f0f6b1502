#pragma once
// The rider's animator as the bike sees it: named triggers and a playback speed. On a bike built from
// the art kit it drives the rider's kv::Animator; a bike without a rider model (tests, the plain
// template) keeps only the record of what it was asked.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Animator.h"

class RiderAnimator : public kv::Component {
public:
    void SetTrigger(const std::string& name);
    void SetSpeed(float s);

    kv::Ref<kv::Animator> animator;     // the rider model's; null without one
    float speed = 1.0f;                 // playback speed
    std::vector<std::string> triggers;  // every trigger fired, in order
};

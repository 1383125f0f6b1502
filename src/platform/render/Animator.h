#pragma once
// Plays an AnimatorController's clips on the named child bones of its object. SetTrigger switches
// to the state the trigger names with a short cross-fade; speed scales the playback (the race HUD
// sets it on every call, the trigger only on a change). Bones not moved by the playing clip ease
// back to the pose they had when the animator first ran.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/render/AnimatorController.h"

namespace kv {

class Transform;

class Animator final : public Behaviour {
public:
    Animator() { typeName_ = "Animator"; }

    std::shared_ptr<const AnimatorController> controller;

    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }
    // Takes effect at the animator's next update. A trigger no state listens to is logged once
    // and ignored.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Jumps straight to a state (no cross-fade).
    void Play(const std::string& state, float normalizedTime = 0.0f);

    const std::string& currentStateName() const { return state_; }
    // Time through the current clip, 0..1 (keeps counting past 1 for looping clips).
    float normalizedTime() const;
    bool IsInTransition() const { return blend_ < 1.0f; }
    const std::string& lastTrigger() const { return lastTrigger_; }
    int triggersFired() const { return triggersFired_; }

    // Advances by dt seconds of game time and poses the bones.
    void Evaluate(float dt);
    void Update() override;

private:
    struct Bone {
        std::string name;
        Ref<Transform> transform;
        BonePose rest;
        BonePose from;
    };
    void Bind();
    void EnterState(const AnimatorState& s, bool crossFade);
    void ApplyPose();

    float speed_ = 1.0f;
    std::string state_;
    float time_ = 0.0f;  // s into the state's clip
    float blend_ = 1.0f;
    float blendSeconds_ = 0.0f;
    std::vector<std::string> pending_;
    std::vector<std::string> warned_;
    std::string lastTrigger_;
    int triggersFired_ = 0;
    std::vector<Bone> bones_;
    bool bound_ = false;
};

}  // namespace kv

#pragma once
// The states an Animator can be in, each playing one clip, and the triggers that switch to them.
// Shared (read-only) by every animator that uses it.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/AnimationClip.h"

namespace kv {

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1.0f;
    // A clip that does not loop goes on to this state when it ends; empty holds its last pose.
    std::string next;
    float transition = 0.2f;  // s of cross-fade into this state
};

class AnimatorController {
public:
    std::string defaultState;

    AnimatorState& AddState(const std::string& name, std::shared_ptr<AnimationClip> clip, float speed = 1.0f);
    // Firing the trigger cross-fades to the state, from whatever state plays.
    void AddTrigger(const std::string& trigger, const std::string& state);

    const AnimatorState* FindState(const std::string& name) const;
    // Null for a trigger no state listens to.
    const AnimatorState* StateForTrigger(const std::string& trigger) const;
    const std::vector<AnimatorState>& states() const { return states_; }
    std::vector<std::string> triggers() const;
    // Names of every bone any clip moves.
    std::vector<std::string> Bones() const;

private:
    std::vector<AnimatorState> states_;
    std::vector<std::pair<std::string, std::string>> triggers_;
};

}  // namespace kv

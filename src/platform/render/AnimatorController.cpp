/*
 * Holds states and triggers in small lists searched linearly by name. Triggers store the state's
 * name rather than a pointer, so StateForTrigger resolves it through FindState each time it is
 * asked. Setup calls fill the lists before animators read them.
 */
#include "platform/render/AnimatorController.h"

#include <algorithm>

namespace kv {

// The reference returned here, like the pointers from FindState, points into the vector and may
// dangle once another state is added. Adding an existing name replaces its clip and speed but
// keeps next and transition.
AnimatorState& AnimatorController::AddState(const std::string& name, std::shared_ptr<AnimationClip> clip,
                                            float speed) {
    for (auto& s : states_)
        if (s.name == name) {
            s.clip = std::move(clip);
            s.speed = speed;
            return s;
        }
    states_.push_back({name, std::move(clip), speed, "", 0.2f});
    if (defaultState.empty()) defaultState = name;
    return states_.back();
}

// A trigger leads to one state, so adding it again redirects it. The state may be added later,
// since its name is looked up only on firing.
void AnimatorController::AddTrigger(const std::string& trigger, const std::string& state) {
    for (auto& t : triggers_)
        if (t.first == trigger) {
            t.second = state;
            return;
        }
    triggers_.emplace_back(trigger, state);
}

const AnimatorState* AnimatorController::FindState(const std::string& name) const {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimatorState* AnimatorController::StateForTrigger(const std::string& trigger) const {
    for (auto& t : triggers_)
        if (t.first == trigger) return FindState(t.second);
    return nullptr;
}

std::vector<std::string> AnimatorController::triggers() const {
    std::vector<std::string> out;
    for (auto& t : triggers_) out.push_back(t.first);
    return out;
}

std::vector<std::string> AnimatorController::Bones() const {
    std::vector<std::string> out;
    for (auto& s : states_) {
        if (!s.clip) continue;
        // Names come out once each, in order of first appearance.
        for (auto& t : s.clip->tracks)
            if (std::find(out.begin(), out.end(), t.bone) == out.end()) out.push_back(t.bone);
    }
    return out;
}

}  // namespace kv

/*
 * Keeps the list of member toggles and switches them off through their own setters, so that each
 * one updates its check mark and reports its change. Toggle::Set calls back into this class while
 * such a loop runs, to ask whether any toggle is still on.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace kv {

void ToggleGroup::Register(Toggle* t) {
    if (!t) return;
    for (const auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    // References whose toggle is gone are dropped in the same pass.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                   toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // The loop runs on a copy because a listener may enable, disable or regroup toggles, which
    // changes toggles_.
    std::vector<Ref<Toggle>> list = toggles_;
    for (const auto& r : list) {
        Toggle* t = r.get();
        if (!t || t == on || !t->isOn()) continue;
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (const auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool keep = allowSwitchOff;
    // Raised for the duration of the loop, since Toggle::Set would otherwise refuse to turn off
    // the last toggle that is on.
    allowSwitchOff = true;
    std::vector<Ref<Toggle>> list = toggles_;
    for (const auto& r : list) {
        Toggle* t = r.get();
        if (!t) continue;
        if (notify)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = keep;
}

}  // namespace kv

#pragma once
// Makes its registered toggles exclusive: at most one is on (exactly one unless allowSwitchOff).
// Toggles register while they are active and enabled.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kv {

class Toggle;

class ToggleGroup final : public Component {
public:
    ToggleGroup() { typeName_ = "ToggleGroup"; }
    // The copy's toggles register themselves when they wake.
    ToggleGroup(const ToggleGroup& o) : Component(o), allowSwitchOff(o.allowSwitchOff) {}

    bool allowSwitchOff = false;

    void Register(Toggle* t);
    void Unregister(Toggle* t);
    // Turns every other registered toggle off.
    void NotifyToggleOn(Toggle* on, bool notify);
    bool AnyTogglesOn() const;
    Toggle* ActiveToggle() const;  // the first that is on, or null
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace kv

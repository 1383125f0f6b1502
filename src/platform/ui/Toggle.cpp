/*
 * Holds an on/off value and keeps it in step with an optional group. Clicks and setters meet in
 * Set, which checks whether the group lets this toggle go off, stores the value, has the group
 * turn the others off, then updates the check mark and notifies.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace kv {

void Toggle::SetGroup(ToggleGroup* g) {
    if (group_.get() == g) return;
    if (ToggleGroup* old = group_.get()) old->Unregister(this);
    group_ = g;
    if (g && isActiveAndEnabled()) {
        g->Register(this);
        // A toggle that joins while on takes over, so the group's other toggles go off.
        if (isOn_) g->NotifyToggleOn(this, true);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    ToggleGroup* g = group_.get();
    if (isOn_ && g && !g->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group_.get()) g->Register(this);
    UpdateGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group_.get();
    bool grouped = g && isActiveAndEnabled();
    // The last toggle on in a group that cannot be all off stays on.
    if (grouped && !on && isOn_ && !g->allowSwitchOff) {
        // isOn_ is lowered during the question because AnyTogglesOn would otherwise count this
        // toggle itself.
        isOn_ = false;
        bool othersOn = g->AnyTogglesOn();
        isOn_ = true;
        if (!othersOn) return;
    }
    if (on == isOn_) return;
    isOn_ = on;
    // isOn_ must already be true here: each toggle the group now turns off looks for another one
    // that is on, and finds this one.
    if (grouped && on) g->NotifyToggleOn(this, notify);
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* check = graphic.get()) check->SetEnabled(isOn_);
}

}  // namespace kv

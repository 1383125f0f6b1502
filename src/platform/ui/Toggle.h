#pragma once
// An on/off switch. A click flips it; onValueChanged fires only on a real change. In a group that
// does not allow switching off, the toggle that is on stays on when clicked, and turning one on
// turns the others off (each reporting its change).
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace kv {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Toggle() { typeName_ = "Toggle"; }

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);

    UiEvent<bool> onValueChanged;
    Ref<Graphic> graphic;  // the check mark: enabled exactly while on

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace kv

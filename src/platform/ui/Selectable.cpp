/*
 * Records which pointers hold a widget and whether it is selected, and derives a single state and
 * tint from that. Pointer-down and pointer-up edit a list of pointer ids, the select callbacks set
 * a flag, and state() ranks them on demand, so no cached state can go stale.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace kv {

Selectable::Selectable(const Selectable& o)
    : Behaviour(o), targetGraphic(o.targetGraphic), colors(o.colors), interactable_(o.interactable_) {}

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    // Otherwise a finger still down would show the widget as pressed as soon as it became
    // interactable again.
    if (!on) pressingPointers_.clear();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled();
}

Selectable::State Selectable::state() const {
    // The order of the tests is the priority: a widget that is both held and selected counts as
    // Pressed.
    if (!IsInteractable()) return State::Disabled;
    if (isPressed()) return State::Pressed;
    if (selected_) return State::Selected;
    return State::Normal;
}

Color Selectable::CurrentTint() const {
    switch (state()) {
        case State::Disabled:
            return colors.disabledColor;
        case State::Pressed:
            return colors.pressedColor;
        case State::Selected:
            return colors.selectedColor;
        case State::Normal:
            break;
    }
    return colors.normalColor;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    if (std::find(pressingPointers_.begin(), pressingPointers_.end(), e.pointerId) == pressingPointers_.end())
        pressingPointers_.push_back(e.pointerId);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    pressingPointers_.erase(std::remove(pressingPointers_.begin(), pressingPointers_.end(), e.pointerId),
                            pressingPointers_.end());
}

void Selectable::OnSelect() {
    selected_ = true;
}

void Selectable::OnDeselect() {
    selected_ = false;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    pressingPointers_.clear();
    if (!selected_) return;
    // If the event system still has this object selected, the selection is cleared there, which
    // leads back to OnDeselect. Otherwise the flag is dropped directly.
    if (EventSystem* es = EventSystem::Current(); es && es->selected() == gameObject())
        es->SetSelected(nullptr);
    else
        OnDeselect();
}

}  // namespace kv

#pragma once
// Base of the widgets a player operates (button, slider, toggle, drop-down, input field). It keeps
// the pressed and selected state the renderer tints by, and the interactable switch: a widget
// that is not interactable, not enabled or not active ignores every pointer event sent to it
// (it still takes the hit, so a greyed-out button does not pass presses to what lies below).
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerHandlers.h"

namespace kv {

class Graphic;

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class State { Normal, Pressed, Selected, Disabled };

    // Tints multiplied into the target graphic's colour by state.
    struct ColorBlock {
        Color normalColor = Color::white;
        Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
        Color selectedColor{0.961f, 0.961f, 0.961f, 1.0f};
        Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    };

    Selectable() = default;
    // A copy starts unpressed and unselected.
    Selectable(const Selectable& o);

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Active, enabled and interactable: whether it reacts at all.
    bool IsInteractable() const;
    bool isPressed() const { return !pressingPointers_.empty(); }
    bool isSelected() const { return selected_; }
    State state() const;
    Color CurrentTint() const;

    Ref<Graphic> targetGraphic;  // found on the object at Awake when not set
    ColorBlock colors;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    // Called by the event system when it selects this widget or moves the selection away.
    virtual void OnSelect();
    virtual void OnDeselect();

    void Awake() override;
    void OnDisable() override;

private:
    bool interactable_ = true;
    bool selected_ = false;
    std::vector<int> pressingPointers_;  // several fingers may hold one widget
};

}  // namespace kv

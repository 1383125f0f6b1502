#pragma once
// A push button: onClick fires when a press is released over the button (or when automation
// clicks it) while it is interactable.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace kv {

class Button : public Selectable, public IPointerClickHandler {
public:
    Button() { typeName_ = "Button"; }

    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace kv

/*
 * Checks interactability when the click arrives, before onClick's listeners are invoked.
 */
#include "platform/ui/Button.h"

namespace kv {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace kv

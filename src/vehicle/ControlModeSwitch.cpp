/*
 * Each frame this sets the player control's inputType from current activity, and leaves it as it
 * was when neither side is active.
 */
#include "vehicle/ControlModeSwitch.h"

#include "platform/input/Input.h"
#include "vehicle/InputManager.h"
#include "vehicle/PlayerControl.h"
#include "vehicle/UIButton.h"

void ControlModeSwitch::Update() {
    PlayerControl* control = PlayerControl::mee;
    if (!control) return;
    // Desktop is tested first, so a key pressed while an on-screen button is held wins that frame.
    if (DesktopActivity())
        control->inputType = PlayerControl::InputTypes::Desktop;
    else if (TouchActivity())
        control->inputType = PlayerControl::InputTypes::Automatic;
}

bool ControlModeSwitch::DesktopActivity() {
    return kv::Input::anyKeyDown() || InputManager::ControllerActivity();
}

bool ControlModeSwitch::TouchActivity() const {
    if (!controls) return false;
    for (UIButton* b : controls->gameObject()->GetComponentsInChildren<UIButton>())
        if (b->buttonPressed) return true;
    return false;
}

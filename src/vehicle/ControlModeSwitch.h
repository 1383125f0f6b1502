#pragma once
// On a desktop with a mouse or touch screen both kinds of controls make sense: this follows the
// player's hands. A key or the game controller hands the player's control to the desktop reading;
// a finger (or the mouse) on one of the on-screen buttons hands it back to the mobile reading. Sits
// next to the mobile control manager; without one, only the desktop side switches.
#include "platform/core/Behaviour.h"
#include "vehicle/MobileControlManager.h"

class ControlModeSwitch : public kv::Behaviour {
public:
    kv::Ref<MobileControlManager> controls;

    void Update() override;

    static bool DesktopActivity();
    bool TouchActivity() const;
};

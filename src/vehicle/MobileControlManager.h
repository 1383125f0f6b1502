#pragma once
// Shows the touch-steering or the tilt-steering panel according to the saved control type and wires
// the shown panel's buttons into the input manager: the analogue buttons into its mobile slots, the
// camera, respawn and pause buttons to their actions (once per race).
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class PlayerControl;

class MobileControlManager : public kv::Behaviour {
public:
    static kv::Ref<MobileControlManager> instance;

    kv::Ref<PlayerControl> playerControl;  // the control last wired
    kv::Ref<kv::GameObject> touchPanel;    // steering buttons
    kv::Ref<kv::GameObject> tiltPanel;     // no steering buttons: the device's tilt steers

    void Awake() override;

    // Called by the player's control when it starts (runagin true) and by the pause panel's steering
    // toggles (runagin false: the analogue slots only, no second set of click handlers).
    void UpdateControls(PlayerControl* control, bool runagin);
    void SetMobileUiButtons(bool runagin);
};

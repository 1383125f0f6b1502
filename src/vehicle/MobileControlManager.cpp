#include "vehicle/MobileControlManager.h"

#include "platform/prefs/PlayerPrefs.h"
#include "state/PrefKeys.h"
#include "vehicle/InputManager.h"
#include "vehicle/PlayerControl.h"
#include "vehicle/RiderRaceLink.h"
#include "vehicle/UIButton.h"

kv::Ref<MobileControlManager> MobileControlManager::instance;

using Action = UIButton::ButtonAction;

void MobileControlManager::Awake() {
    instance = this;
    if (!kv::PlayerPrefs::HasKey(Keys::kMobileControlType))
        kv::PlayerPrefs::SetString(Keys::kMobileControlType, Keys::kTilt);
}

void MobileControlManager::UpdateControls(PlayerControl* control, bool runagin) {
    std::string type = kv::PlayerPrefs::GetString(Keys::kMobileControlType);
    bool touch = type == Keys::kTouch, tilt = type == Keys::kTilt;
    if (touch || tilt) {
        if (touchPanel) touchPanel->SetActive(touch);
        if (tiltPanel) tiltPanel->SetActive(tilt);
        if (control)
            control->mobileSteerType = touch ? PlayerControl::MobileSteerType::TouchSteer
                                             : PlayerControl::MobileSteerType::TiltToSteer;
    }
    playerControl = control;
    SetMobileUiButtons(runagin);
}

// The click handlers look the player's control up when tapped, so a re-wire for another control
// needs no new handlers. An action button gets its handler once: on the first wiring, or on the first
// one that finds it shown (a button of the panel that was hidden when the race started would
// otherwise never work after the pause panel switches to it).
void MobileControlManager::SetMobileUiButtons(bool /*runagin*/) {
    InputManager* im = InputManager::instance;
    if (!im) return;
    InputManager::MobileInput& slots = im->mobileInput;
    kv::Ref<MobileControlManager> self(this);
    for (UIButton* b : gameObject()->GetComponentsInChildren<UIButton>()) {
        bool wire = !b->clickWired;
        switch (b->buttonAction) {
            case Action::Accelerate:
                slots.accelerate = b;
                break;
            case Action::Brake:
                slots.brake = b;
                break;
            case Action::Handbrake:
                slots.handBrake = b;
                break;
            case Action::SteerLeft:
                slots.steerLeft = b;
                break;
            case Action::SteerRight:
                slots.steerRight = b;
                break;
            case Action::Nitro:
                slots.nitro = b;
                break;
            case Action::Respawn:
                if (wire)
                    b->onClick.AddListener([self] {
                        if (self && self->playerControl) self->playerControl->Respawn();
                    });
                break;
            case Action::SwitchCamera:
                if (wire)
                    b->onClick.AddListener([] {
                        if (RiderRaceLink::switchCamera) RiderRaceLink::switchCamera();
                    });
                break;
            case Action::Pause:
                if (wire)
                    b->onClick.AddListener([] {
                        if (RiderRaceLink::pauseResume) RiderRaceLink::pauseResume();
                    });
                break;
        }
        if (wire && b->buttonAction >= Action::SwitchCamera) b->clickWired = true;
    }
}

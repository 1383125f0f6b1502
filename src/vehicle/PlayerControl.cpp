/*
 * Turns one frame of player input into four values on the bike's controller. Start loads the saved
 * settings and switches the component off if there is no InputManager. Update then picks the
 * desktop or mobile reading, and both end in SendInputs, the one place that writes to the bike.
 * Pause and respawn bypass it and go straight to the RiderRaceLink hooks.
 */
#include "vehicle/PlayerControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/prefs/PlayerPrefs.h"
#include "state/PrefKeys.h"
#include "vehicle/InputManager.h"
#include "vehicle/MobileControlManager.h"
#include "vehicle/RiderRaceLink.h"
#include "vehicle/UIButton.h"

using kv::Input;
using kv::Mathf;

kv::Ref<PlayerControl> PlayerControl::mee;

namespace {

// A control missing from the panel reads as released.
float Value(const kv::Ref<UIButton>& b) {
    return b ? b->inputValue : 0.0f;
}

}  // namespace

void PlayerControl::Awake() {
    bike_controller = GetComponent<Motorbike_Controller>();
}

void PlayerControl::Start() {
    mee = this;
    if (!InputManager::instance) {
        kv::Log::Warning("PlayerControl: no InputManager in the scene; the player's bike gets no input");
        SetEnabled(false);
        return;
    }
    // Saved as text: anything but exactly "True", including a missing entry, leaves it off.
    autoAcceleration = kv::PlayerPrefs::GetString(Keys::kAutoAcceleration) == "True";
    // Automatic takes this path too, as it also does in Update.
    if (inputType != InputTypes::Desktop && MobileControlManager::instance)
        MobileControlManager::instance->UpdateControls(this, true);
    // A saved 0.4 gives a gain of 1.0 and a saved 1 reaches the 2.5 limit. With nothing saved the
    // gain is 0.1, so steering never goes dead.
    M_TouchSenstivity = Mathf::Clamp(
        kv::PlayerPrefs::GetFloat(Keys::kMasterTiltSenstivity, 0.0f) * kTiltGainFactor, kMinGain, kMaxGain);
    M_butnSideSenstivity =
        Mathf::Clamp(kv::PlayerPrefs::GetFloat(Keys::kMasterTouchSenstivity, 0.0f) * kButtonGainFactor,
                     kMinGain, kMaxGain);
}

void PlayerControl::Update() {
    if (inputType == InputTypes::Desktop)
        DesktopReading();
    else
        MobileReading();
}

void PlayerControl::MobileReading() {
    InputManager* im = InputManager::instance;
    if (!im) return;
    const InputManager::MobileInput& m = im->mobileInput;
    float steer = 0.0f;
    if (mobileSteerType == MobileSteerType::TouchSteer) {
        // Needs both buttons; when both are held at equal values they cancel out to straight
        // ahead.
        if (m.steerRight && m.steerLeft)
            steer = (m.steerRight->inputValue - m.steerLeft->inputValue) * M_butnSideSenstivity;
    } else {
        // The offset puts the effective tilt gain between 0.6 and 3.0.
        steer = Input::acceleration().x * (M_TouchSenstivity + kTiltGainOffset);
    }
    float throttle = 1.0f;
    // Counts only while pressed, so the throttle shuts at once on release instead of following the
    // button's ramp down. The brake, read through Value(), does follow it.
    if (!autoAcceleration)
        throttle = m.accelerate && m.accelerate->buttonPressed ? m.accelerate->inputValue : 0.0f;
    bool nitro = m.nitro && m.nitro->buttonPressed;
    SendInputs(throttle, Value(m.brake), steer, Value(m.handBrake), nitro);
}

void PlayerControl::DesktopReading() {
    InputManager* im = InputManager::instance;
    if (!im) return;
    if (im->inputDevice == InputManager::InputDevice::Keyboard) {
        const InputManager::KeyboardInput& k = im->keyboardInput;
        float vertical = Input::GetAxis(k.verticalAxis);
        // One axis serves both controls: +0.6 is throttle 0.6 with no brake, -0.6 is brake 0.6
        // with no throttle.
        float throttle = autoAcceleration ? 1.0f : Mathf::Clamp01(vertical);
        SendInputs(throttle, Mathf::Clamp01(-vertical), Mathf::Clamp(im->KeyboardSteering(), -1.0f, 1.0f),
                   Mathf::Clamp01(Input::GetAxis(k.handbrakeAxis)), Input::GetKey(k.nitroKey));
        if (Input::GetKeyDown(k.pauseKey) && RiderRaceLink::pauseRace) RiderRaceLink::pauseRace();
        if (Input::GetKeyDown(k.respawnKey)) Respawn();
        return;
    }
    const InputManager::XboxControllerInput& x = im->xboxControllerInput;
    // Here throttle and brake have separate axes, so both can be applied together.
    float throttle = autoAcceleration ? 1.0f : Mathf::Clamp01(Input::GetAxis(x.verticalAxis));
    SendInputs(throttle, Mathf::Clamp01(Input::GetAxis(x.negativeVerticalAxis)),
               Mathf::Clamp(Input::GetAxis(x.horizontalAxis), -1.0f, 1.0f),
               Input::GetButton(x.handbrakeButton) ? 1.0f : 0.0f, Input::GetButton(x.nitroButton));
    if (Input::GetButtonDown(x.pauseButton) && RiderRaceLink::pauseRace) RiderRaceLink::pauseRace();
    if (Input::GetButton(x.respawnButton)) Respawn();
}

// The bike takes no handbrake. With the throttle closed it always gets the coasting brake (none while
// it rolls backwards), so the brake control only counts while the throttle is open.
void PlayerControl::SendInputs(float accel, float brake, float steer, float handbrake, bool nitro) {
    Motorbike_Controller* bike = bike_controller;
    if (!bike) return;
    // With autoAcceleration on, accel is 1, so this branch runs and the brake control counts.
    if (accel > 0.0f) {
        bike->motorInput = accel;
        bike->brakeInput = brake;
    } else {
        bike->motorInput = 0.0f;
        bike->brakeInput = RiderRaceLink::Backmoving() ? 0.0f : kCoastingBrake;
    }
    bike->steerInput = steer;
    bike->usingNitro = nitro;
}

void PlayerControl::Respawn() {
    if (RiderRaceLink::respawnRacer)
        RiderRaceLink::respawnRacer(*gameObject(), kRespawnIgnoreCollisionSeconds);
}

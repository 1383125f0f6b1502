#pragma once
// Sits on the player's bike: every frame reads the keyboard or controller (desktop) or the on-screen
// buttons and the device's tilt (mobile) and writes throttle, brake, steering and nitro into the
// bike's controller. The race switches it on and off as the player's racer spawns, finishes or is
// knocked out.
#include "platform/core/Behaviour.h"
#include "vehicle/Motorbike_Controller.h"

class PlayerControl : public kv::Behaviour {
public:
    enum class InputTypes { Desktop = 0, Mobile = 1, Automatic = 2 };
    enum class MobileSteerType { TiltToSteer = 0, TouchSteer = 1 };

    // Gains from the saved sensitivities: value × factor, clamped.
    static constexpr float kTiltGainFactor = 2.5f;
    static constexpr float kButtonGainFactor = 3.0f;
    static constexpr float kMinGain = 0.1f;
    static constexpr float kMaxGain = 2.5f;
    static constexpr float kTiltGainOffset = 0.5f;  // added to the tilt gain when steering
    static constexpr float kCoastingBrake = 0.1f;   // brake sent while the throttle is closed
    static constexpr float kRespawnIgnoreCollisionSeconds = 3.0f;

    static kv::Ref<PlayerControl> mee;  // the player's control of the current race

    InputTypes inputType = InputTypes::Automatic;  // scene setting; ControlModeSwitch follows the hands
    kv::Ref<Motorbike_Controller> bike_controller;
    MobileSteerType mobileSteerType = MobileSteerType::TiltToSteer;
    bool autoAcceleration = false;
    float M_TouchSenstivity = kMinGain;     // tilt gain
    float M_butnSideSenstivity = kMinGain;  // steering-button gain

    void Awake() override;
    void Start() override;
    void Update() override;

    // The desktop and the mobile reading of one frame.
    void DesktopReading();
    void MobileReading();
    void SendInputs(float accel, float brake, float steer, float handbrake, bool nitro);
    // Back onto the track at the racer's last passed node.
    void Respawn();
};

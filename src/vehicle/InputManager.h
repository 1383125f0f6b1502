#pragma once
// The race scene's input bindings: keyboard and game controller (the desktop), and the six analogue
// on-screen buttons that the mobile control manager wires in. Every frame it tells which desktop
// device is in use: the controller as soon as it moves, the keyboard again when a key is pressed
// while the controller rests.
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "vehicle/UIButton.h"

class InputManager : public kv::Behaviour {
public:
    enum class InputDevice { Keyboard = 0, XboxController = 1 };

    // Axis names are entries of the input mapping; keys are key names.
    struct KeyboardInput {
        std::string verticalAxis = "Vertical";
        std::string horizontalAxis = "Horizontal";
        std::string handbrakeAxis = "Jump";
        std::string nitroKey = "Left Shift";
        std::string respawnKey = "Return";
        std::string pauseKey = "Escape";
        std::string switchCamera = "V";
        std::string cameraLookLEFT = "Q";
        std::string cameraLookRIGHT = "E";
        std::string cameraLookBACK = "C";
        std::string orbitYaxis = "Mouse Y";
        std::string orbitXaxis = "Mouse X";
        // The steering keys' own ramp (units per second): a key builds up its steering slowly, so a
        // tap moves the bike over by a lane, and lets go of it quickly.
        float steerRise = 0.7f;
        float steerFall = 3.0f;
    };
    // Names of the controller's axes and buttons in the input mapping.
    struct XboxControllerInput {
        std::string verticalAxis = "RT";
        std::string negativeVerticalAxis = "LT";
        std::string horizontalAxis = "LeftAnalogHorizontal";
        std::string handbrakeButton = "B";
        std::string nitroButton = "A";
        std::string respawnButton = "Y";
        std::string pauseButton = "Start";
        std::string switchCamera = "Back";
        std::string cameraLookLEFT = "LB";
        std::string cameraLookRIGHT = "RB";
        std::string cameraLookBACK = "RightAnalogueClick";
        std::string orbitYaxis = "RightAnalogVertical";
        std::string orbitXaxis = "RightAnalogHorizontal";
    };
    // Filled at run time by the mobile control manager.
    struct MobileInput {
        kv::Ref<UIButton> accelerate, brake, handBrake, nitro, steerRight, steerLeft;
    };

    static kv::Ref<InputManager> instance;

    InputDevice inputDevice = InputDevice::Keyboard;
    bool autoDetectInputDevice = true;
    bool dontDestroyOnLoad = false;  // scene setting: keep the bindings across scene changes
    KeyboardInput keyboardInput;
    XboxControllerInput xboxControllerInput;
    MobileInput mobileInput;

    void Awake() override;
    void Update() override;

    // One frame of device detection.
    void DetectInputDevice();
    // Any of the first controller's buttons 0..19 held or one of its sticks or triggers off rest.
    static bool ControllerActivity();
    // The keyboard's steering: the horizontal axis's direction with the steering keys' ramp, -1..1.
    // Advances once per frame, however often it is read.
    float KeyboardSteering();

private:
    float keyboardSteer_ = 0.0f;
    uint64_t keyboardSteerFrame_ = 0;
};

/*
 * Tracks which desktop device is in use and shapes the keyboard's steering into a ramp. Detection
 * runs from Update while autoDetectInputDevice is set, and builds on ControllerActivity, which is
 * static and needs no instance. KeyboardSteering moves on only when it is read, and keeps its
 * value between frames.
 */
#include "vehicle/InputManager.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"

kv::Ref<InputManager> InputManager::instance;

namespace {

constexpr int kControllerButtonsWatched = 20;  // buttons 0..19 of the first controller
constexpr const char* kControllerAxesWatched[] = {"LeftAnalogHorizontal", "LeftAnalogVertical", "Triggers",
                                                  "RightAnalogHorizontal", "RightAnalogVertical"};

}  // namespace

void InputManager::Awake() {
    instance = this;
    if (dontDestroyOnLoad) kv::DontDestroyOnLoad(gameObject());
}

void InputManager::Update() {
    if (autoDetectInputDevice) DetectInputDevice();
}

void InputManager::DetectInputDevice() {
    bool controller = ControllerActivity();
    if (inputDevice == InputDevice::Keyboard && controller) inputDevice = InputDevice::XboxController;
    // An active controller blocks this switch, so a key pressed while a stick is held changes
    // nothing.
    if (inputDevice == InputDevice::XboxController && !controller && kv::Input::anyKeyDown())
        inputDevice = InputDevice::Keyboard;
}

bool InputManager::ControllerActivity() {
    for (int b = 0; b < kControllerButtonsWatched; ++b)
        if (kv::Input::ControllerButtonHeld(b)) return true;
    for (const char* axis : kControllerAxesWatched)
        if (kv::Input::GetAxisRaw(axis) != 0.0f) return true;
    return false;
}

// Towards the pressed direction at steerRise, back towards rest at steerFall; pressing the other way
// snaps through zero first, as the platform's axes do.
float InputManager::KeyboardSteering() {
    uint64_t frame = kv::Time::frameCount();
    if (frame == keyboardSteerFrame_) return keyboardSteer_;
    keyboardSteerFrame_ = frame;
    float dt = kv::Time::deltaTime();
    float target = kv::Input::GetAxisRaw(keyboardInput.horizontalAxis);
    float& v = keyboardSteer_;
    if (target != 0.0f && v != 0.0f && (target > 0.0f) != (v > 0.0f)) v = 0.0f;
    // At 0.5 with a key held towards 1, a 0.02 s frame at the default steerRise of 0.7 gives
    // 0.514; with the key released, steerFall of 3 gives 0.44.
    float rate = (target != 0.0f && std::fabs(target) >= std::fabs(v)) ? keyboardInput.steerRise
                                                                       : keyboardInput.steerFall;
    v = kv::Mathf::MoveTowards(v, target, rate * dt);
    return v;
}

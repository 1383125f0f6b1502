#include "vehicle/InputManager.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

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

bool InputManager::LapShortcutHeld() const {
    return !keyboardInput.lapShortcutKey.empty() && kv::Input::GetKey(keyboardInput.lapShortcutKey);
}

#pragma once
// One on-screen control. An analogue button (throttle, brake, handbrake, steering, nitro) turns press
// and release into a value that ramps between 0 and 1; an action button (camera, respawn, pause)
// fires onClick once per tap. Several fingers may hold one button: it counts as pressed until the
// last of them lets go, and each finger works its own button independently of the others.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiEvent.h"

class UIButton : public kv::Behaviour,
                 public kv::IPointerDownHandler,
                 public kv::IPointerUpHandler,
                 public kv::IPointerClickHandler {
public:
    enum class ButtonAction {
        Accelerate = 0,
        Brake = 1,
        Handbrake = 2,
        SteerLeft = 3,
        SteerRight = 4,
        Nitro = 5,
        SwitchCamera = 6,
        Respawn = 7,
        Pause = 8,
    };

    ButtonAction buttonAction = ButtonAction::Accelerate;
    float inputValue = 0.0f;        // 0..1
    float inputSensitivity = 1.5f;  // units per second, up while pressed and down after release
    bool buttonPressed = false;
    kv::UiEvent<> onClick;    // taps of an action button
    bool clickWired = false;  // the control manager has put its handler on onClick

    void Update() override;
    void OnDisable() override;
    void OnPointerDown(kv::PointerEventData& e) override;
    void OnPointerUp(kv::PointerEventData& e) override;
    void OnPointerClick(kv::PointerEventData& e) override;

    // One ramp step of `seconds`: towards 1 while pressed, towards 0 otherwise.
    void Ramp(float seconds);

private:
    std::vector<int> fingers_;  // pointers holding the button now
};

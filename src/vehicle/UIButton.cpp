/*
 * Tracks which fingers hold the button and ramps its value from that. The pointer events only
 * change the finger list and the pressed flag; Update moves inputValue afterwards, frame by frame.
 */
#include "vehicle/UIButton.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "vehicle/RiderRaceLink.h"

void UIButton::Update() {
    Ramp(kv::Time::deltaTime());
}

void UIButton::Ramp(float seconds) {
    float step = seconds * inputSensitivity;
    // At the default 1.5 per second, 0.1 s moves the value by 0.15 and a full press takes about
    // 0.67 s.
    inputValue = kv::Mathf::Clamp01(buttonPressed ? inputValue + step : inputValue - step);
}

// A button hidden under a finger (the panel switched, the race paused) must not stay held.
void UIButton::OnDisable() {
    fingers_.clear();
    buttonPressed = false;
}

void UIButton::OnPointerDown(kv::PointerEventData& e) {
    // A repeated id is stored once.
    if (std::find(fingers_.begin(), fingers_.end(), e.pointerId) == fingers_.end())
        fingers_.push_back(e.pointerId);
    buttonPressed = true;
    if (buttonAction == ButtonAction::Accelerate && RiderRaceLink::hideAccelerateHelp)
        RiderRaceLink::hideAccelerateHelp();
}

void UIButton::OnPointerUp(kv::PointerEventData& e) {
    fingers_.erase(std::remove(fingers_.begin(), fingers_.end(), e.pointerId), fingers_.end());
    buttonPressed = !fingers_.empty();
}

void UIButton::OnPointerClick(kv::PointerEventData&) {
    onClick.Invoke();
}

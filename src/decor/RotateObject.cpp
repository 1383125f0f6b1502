/*
 * Turns its object a little more every frame once the delay is over, with a spin that eases
 * towards its target.
 */
#include "decor/RotateObject.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void RotateObject::Awake() {
    if (m_delay <= 0.0f)
        MakeRun = true;
    else
        Invoke(&RotateObject::CanRun, m_delay);
}

void RotateObject::Update() {
    if (!MakeRun) return;
    const float t = std::clamp(kv::Time::deltaTime(), 0.0f, 1.0f);
    // Closes the fraction t of the remaining gap: a 0.02 s frame covers 2% of it. The clamp to 1
    // prevents overshooting after a long frame.
    RotateMulti = RotateMulti + (RotateOffset - RotateMulti) * t;
    transform()->SetRotation(transform()->rotation() * kv::Quaternion::Euler(RotateMulti));
}

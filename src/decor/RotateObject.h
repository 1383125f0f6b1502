#pragma once
// Spins an object about its own axes, easing from its current spin towards RotateOffset (degrees per
// frame) once m_delay has passed.
#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"

class RotateObject : public kv::Behaviour {
public:
    kv::Vector3 RotateOffset;  // target spin: Euler degrees per frame
    kv::Vector3 RotateMulti;   // current spin, moving towards RotateOffset
    float m_delay = 0.0f;      // s before the spin starts
    bool MakeRun = false;

    void Awake() override;
    void Update() override;
    void CanRun() { MakeRun = true; }
};

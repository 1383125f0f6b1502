#pragma once
// Aims the starting-grid camera at the field before the start: it circles slowly around the middle
// of the racers on the grid (or of the grid slots before they are filled), high enough to see every
// bike.
#include "platform/core/Behaviour.h"
#include "platform/math/Math.h"

class StartingGridView : public kv::Behaviour {
public:
    float radius = 16.0f;      // m from the middle of the grid
    float height = 6.0f;       // m above it
    float orbitSpeed = 6.0f;   // degrees per second
    float startAngle = 35.0f;  // degrees from straight ahead of the grid
    float orbitAngle = 0.0f;   // degrees travelled so far

    void LateUpdate() override;

    // The middle of the field and the direction it faces; false with neither racers nor slots.
    static bool GridFrame(kv::Vector3& middle, kv::Vector3& facing);
};

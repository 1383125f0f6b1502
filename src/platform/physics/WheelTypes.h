#pragma once
// Settings and results of a WheelCollider.
#include "platform/math/Vector3.h"

namespace kv {

class Collider;

// Tyre friction as a function of slip: rises from (0, 0) to the extremum, eases down to the
// asymptote and stays there. Values are multiples of the tyre's load.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;  // multiplies the whole curve (grip of the surface and tyre)

    // Curve value at |slip|, stiffness not applied.
    float Evaluate(float slip) const;
};

struct JointSpring {
    float spring = 35000.0f;      // N/m
    float damper = 4500.0f;       // N·s/m
    float targetPosition = 0.5f;  // rest point of the travel: 0 fully extended, 1 fully compressed
};

struct WheelHit {
    Vector3 point;                 // world contact point
    Vector3 normal;                // ground normal; zero when the wheel is in the air
    Vector3 forwardDir;            // tyre heading in the ground plane
    Vector3 sidewaysDir;           // tyre's right in the ground plane
    float force = 0.0f;            // N pressing the tyre on the ground
    float forwardSlip = 0.0f;      // (ω·r − v_forward) / max(|v_forward|, 1 m/s); positive while spinning
    float sidewaysSlip = 0.0f;     // slip angle in radians; positive while the patch slides to the right
    Collider* collider = nullptr;  // the ground hit
};

}  // namespace kv

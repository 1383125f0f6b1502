#pragma once
// The tyre force solve of WheelCollider (see the model there), kept free of the engine so it can be
// checked on its own.
#include "platform/physics/WheelTypes.h"

namespace kv {

struct TyreSolve {
    float force = 0.0f;  // N along the axis that reduces the slip
    float slip = 0.0f;   // the slip variable at the end of the step
};

// Finds F with F = sign(u) · load · curve(shape(|u|)) · stiffness for u = slip0 − slipPerNewton · F,
// the slip at the end of the step once F has acted. `angular` maps the slip variable through atan
// (sideways: the variable is a velocity ratio, the curve takes the slip angle). The answer lies
// between 0 and the force that zeroes the slip, so it never overshoots.
TyreSolve SolveTyreForce(const WheelFrictionCurve& curve, float load, float slip0, float slipPerNewton,
                         bool angular);

}  // namespace kv

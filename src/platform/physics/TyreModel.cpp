#include "platform/physics/TyreModel.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace kv {

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::fabs(slip);
    if (!(s > 0.0f)) return 0.0f;  // also NaN
    float exSlip = extremumSlip > 1e-4f ? extremumSlip : 1e-4f;
    if (s < exSlip) {
        // Steep at zero (the tyre's stiffness), flat at the peak.
        float t = s / exSlip;
        return extremumValue * (1.5f * t - 0.5f * t * t * t);
    }
    if (s < asymptoteSlip && asymptoteSlip > exSlip) {
        float t = (s - exSlip) / (asymptoteSlip - exSlip);
        float ease = t * t * (3.0f - 2.0f * t);
        return extremumValue + (asymptoteValue - extremumValue) * ease;
    }
    return asymptoteValue;
}

namespace {

float CurveForce(const WheelFrictionCurve& curve, float load, float u, bool angular) {
    float a = std::fabs(u);
    float slip = angular ? std::atan(a) : a;
    float f = load * curve.Evaluate(slip) * curve.stiffness;
    return u >= 0.0f ? f : -f;
}

}  // namespace

TyreSolve SolveTyreForce(const WheelFrictionCurve& curve, float load, float slip0, float slipPerNewton,
                         bool angular) {
    TyreSolve out;
    if (!(load > 0.0f) || !(slipPerNewton > 0.0f) || !std::isfinite(slip0) || curve.stiffness <= 0.0f) {
        out.slip = std::isfinite(slip0) ? slip0 : 0.0f;
        return out;
    }
    // h(F) = F − g(u0 − kF) is negative at 0 and positive at F0 = u0 / k: a root lies between. Regula
    // falsi with the Illinois step keeps the bracket and converges in a handful of curve evaluations.
    float sign = slip0 >= 0.0f ? 1.0f : -1.0f;
    float u0 = std::fabs(slip0);
    auto h = [&](float f) { return f - CurveForce(curve, load, u0 - slipPerNewton * f, angular); };
    float lo = 0.0f, hi = u0 / slipPerNewton;
    float hLo = h(lo), hHi = hi;  // h(F0) = F0 since the curve is 0 at zero slip
    if (hLo >= 0.0f) hi = lo;
    float tolerance = std::max(0.05f, 1e-5f * load);  // newtons
    int side = 0;
    for (int i = 0; i < 30 && hi - lo > tolerance; ++i) {
        float f = (lo * hHi - hi * hLo) / (hHi - hLo);
        if (!(f > lo && f < hi)) f = 0.5f * (lo + hi);
        float hf = h(f);
        if (hf > 0.0f) {
            hi = f;
            hHi = hf;
            if (side == -1) hLo *= 0.5f;
            side = -1;
        } else {
            lo = f;
            hLo = hf;
            if (side == 1) hHi *= 0.5f;
            side = 1;
        }
    }
    float f = 0.5f * (lo + hi);
    out.force = sign * f;
    out.slip = sign * (u0 - slipPerNewton * f);
    return out;
}

}  // namespace kv

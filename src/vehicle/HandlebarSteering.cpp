/*
 * Each frame rebuilds the handlebars' rotation from the rest pose saved in Start, so steering
 * never accumulates.
 */
#include "vehicle/HandlebarSteering.h"

using namespace kv;

void HandlebarSteering::Start() {
    if (handlebars) rest_ = handlebars->localRotation();
}

void HandlebarSteering::LateUpdate() {
    if (!wheel || !handlebars) return;
    handlebars->SetLocalRotation(rest_ * Quaternion::Euler(0.0f, wheel->steerAngle(), 0.0f));
}

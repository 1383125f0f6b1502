/*
 * Applies fixed physics settings to one wheel at start, then turns skid calls into state and hooks
 * for subclasses.
 */
#include "vehicle/WheelEffects.h"

#include "platform/core/GameObject.h"

void WheelEffects::Awake() {
    // A collider assigned beforehand is kept.
    if (!wheelCollider) wheelCollider = GetComponent<kv::WheelCollider>();
}

void WheelEffects::Start() {
    Configure();
}

void WheelEffects::Configure() {
    kv::WheelCollider* wc = wheelCollider;
    if (!wc) return;
    wc->SetMass(kWheelMass);
    // Reads the whole spring first so that fields not set here survive.
    kv::JointSpring spring = wc->suspensionSpring();
    spring.spring = kSuspensionSpring;
    spring.damper = kSuspensionDamper;
    wc->SetSuspensionSpring(spring);
    wc->SetWheelDampingRate(kDampingRate);
}

void WheelEffects::EmitTyreSmoke(const kv::WheelHit& hit) {
    skidding = true;
    ++skidRequests;
    lastSkid = hit;
    OnSkid(hit);
}

void WheelEffects::EndSkidTrail() {
    // Makes repeated calls harmless: OnSkidEnd runs once per skid.
    if (!skidding) return;
    skidding = false;
    OnSkidEnd();
}

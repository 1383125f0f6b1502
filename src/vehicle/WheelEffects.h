#pragma once
// The behaviour on each of the bike's wheel colliders: it sets the wheel up for the bike and takes the
// controller's skid requests. Drawing skid marks and tyre smoke belongs to the visual extras; this keeps
// the requests (and the On* hooks) for them.
#include "platform/core/Behaviour.h"
#include "platform/physics/WheelCollider.h"

class WheelEffects : public kv::Behaviour {
public:
    static constexpr float kWheelMass = 150.0f;           // kg
    static constexpr float kSuspensionSpring = 60000.0f;  // N/m
    static constexpr float kSuspensionDamper = 4500.0f;   // N·s/m
    static constexpr float kDampingRate = 1.0f;           // N·m per rad/s

    void Awake() override;
    void Start() override;
    // Wheel mass, spring and damper (the spring's target position kept) and damping rate.
    void Configure();
    // The tyre slips past the bike's limits: emit smoke and draw a skid mark from this contact.
    void EmitTyreSmoke(const kv::WheelHit& hit);
    // Not slipping (or in the air): end the skid mark.
    void EndSkidTrail();

    kv::Ref<kv::WheelCollider> wheelCollider;
    bool skidding = false;
    int skidRequests = 0;  // EmitTyreSmoke calls so far
    kv::WheelHit lastSkid;

protected:
    virtual void OnSkid(const kv::WheelHit&) {}
    virtual void OnSkidEnd() {}
};

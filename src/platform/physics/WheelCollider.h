#pragma once
// A wheel: a suspension and a tyre on a ray cast, attached to the Rigidbody above it.
//
// The model (our own; it runs in every physics step, after FixedUpdate and before the bodies move):
//
// Suspension. A ray goes from the mount point (`center` in the wheel object's space) along the body's
// down axis, suspensionDistance + radius long, against what the wheel's layer meets (static geometry
// and other bodies, never its own body or triggers). A hit at distance d compresses the spring by
//     x = suspensionDistance + radius − d      (travel t = suspensionDistance, x shown clamped to 0..t)
// and the tyre is pressed on the ground, along the contact normal n, with
//     N = max(0, m_s·g_n + k·(min(x, t) − target·t) + c·ẋ) · max(0, n·up)
// m_s is the sprung mass: the share of the body's mass this wheel carries, worked out from the wheel
// positions and the centre of mass so that the shares balance the body; g_n is gravity along the
// suspension. That term makes a wheel at rest settle exactly at targetPosition, whatever k is.
// ẋ = (v·n)/(down·n) is the compression rate, from the contact's velocity v relative to the ground. The
// damper term is capped at m_e·|ẋ|/dt, what would stop ẋ within one step (m_e: the mass the body shows at the
// contact, its share of translation plus rotation about the centre of mass). Past the travel the bump
// stop applies that cap while compressing: the blow is absorbed in one step and none of it returns.
//
// Tyre. In the ground plane f is the wheel's heading (body forward turned by steerAngle about the body
// up) and s its right; v is the contact patch's velocity relative to the ground under it.
//     forward slip   u_f = (ω·r − v·f) / max(|v·f|, 1 m/s)
//     sideways slip  u_s = atan((v·s) / max(|v·f|, 1 m/s))       the slip angle, radians
// Each force is N · curve(|u|) · stiffness, against its slip. The slip used is the one at the end of the
// step, once the force has acted on the wheel's spin (inertia I = ½·mass·r²) and on the sprung mass
// (an implicit solve): a force can never be larger than the one that would bring its slip to zero in
// one step, so nothing chatters at rest or at low speed. Both forces are then scaled into the friction
// ellipse of their peak values (N · extremumValue · stiffness).
//
// The slips are those at the end of the step with gravity's pull along the ground counted in, so a
// tyre on a slope answers the slope within the step instead of a step late.
//
// Spin. ω += (motorTorque − F_f·r − wheelDampingRate·ω)·dt / I; then brakeTorque slows ω towards zero
// by brakeTorque·dt/I without reversing it, so a strong brake locks the wheel and it slides. The
// forward solve knows the brake: it first takes the wheel as held still (it is, when holding it takes
// no more than the brake's torque), else as turning against the brake's full torque. In the air only
// the torques act. |ω| is capped at kMaxAngularSpeed.
//
// Standing (the patch slower than kStaticGripSpeed in WheelSimulation.cpp) a tyre grips statically:
// it stops the patch within the step, up to its peak force, holding its share of the body (along its
// heading only when braked), so a braked bike stays put on a slope its grip can hold.
//
// The forces act on the body at the contact point raised by forceAppPointDistance along the body up;
// a dynamic body underneath gets the opposite force.
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/WheelTypes.h"

namespace kv {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct Impl;
}

class WheelCollider : public Component {
public:
    static constexpr float kMaxAngularSpeed = 600.0f;  // rad/s

    WheelCollider() = default;
    WheelCollider(const WheelCollider& o);
    ~WheelCollider() override;

    float mass() const { return mass_; }  // kg
    void SetMass(float kg) { mass_ = kg > 0.01f ? kg : 0.01f; }
    float radius() const { return radius_; }  // metres
    void SetRadius(float r) { radius_ = r > 0.01f ? r : 0.01f; }
    float wheelDampingRate() const { return dampingRate_; }  // N·m per rad/s
    void SetWheelDampingRate(float d) { dampingRate_ = d > 0 ? d : 0; }
    float suspensionDistance() const { return travel_; }  // metres
    void SetSuspensionDistance(float t) { travel_ = t > 0 ? t : 0; }
    float forceAppPointDistance() const { return forceApp_; }  // metres above the contact point
    void SetForceAppPointDistance(float d) { forceApp_ = d; }
    Vector3 center() const { return center_; }  // mount point, local space
    void SetCenter(const Vector3& c) { center_ = c; }
    JointSpring suspensionSpring() const { return spring_; }
    void SetSuspensionSpring(const JointSpring& s);
    WheelFrictionCurve forwardFriction() const { return forward_; }
    void SetForwardFriction(const WheelFrictionCurve& c) { forward_ = c; }
    WheelFrictionCurve sidewaysFriction() const { return sideways_; }
    void SetSidewaysFriction(const WheelFrictionCurve& c) { sideways_ = c; }

    float motorTorque() const { return motorTorque_; }  // N·m, positive drives forwards
    void SetMotorTorque(float t);
    float brakeTorque() const { return brakeTorque_; }  // N·m, >= 0
    void SetBrakeTorque(float t);
    float steerAngle() const { return steerAngle_; }  // degrees about the body's up, positive to the right
    void SetSteerAngle(float degrees);

    float rpm() const;                                // revolutions per minute, positive rolling forwards
    float angularVelocity() const { return omega_; }  // rad/s
    bool isGrounded() const { return grounded_; }
    // The contact of the last step; false (and a cleared hit with a zero normal) in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel is: its centre on the suspension and its rotation (steer and spin).
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // Degrees the wheel has turned about its axle, 0..360: at the last physics step, and blended
    // for the frame being drawn (as far past the last step as the frame is, like an interpolated
    // body), for wheel models turned once a frame.
    float spinAngle() const { return spinAngle_; }
    float RenderSpinAngle() const;
    float sprungMass() const { return sprungMass_; }  // kg
    // Suspension position of the last step: 0 fully extended, 1 fully compressed.
    float compression() const;
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    float mass_ = 20.0f;
    float radius_ = 0.5f;
    float dampingRate_ = 0.25f;
    float travel_ = 0.3f;
    float forceApp_ = 0.0f;
    Vector3 center_;
    JointSpring spring_;
    WheelFrictionCurve forward_;
    WheelFrictionCurve sideways_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;

    // Simulation state.
    float omega_ = 0.0f;         // rad/s
    float spinAngle_ = 0.0f;     // degrees, for GetWorldPose
    float compressionM_ = 0.0f;  // metres, x above (unclamped)
    bool grounded_ = false;
    WheelHit hit_;
    float sprungMass_ = 0.0f;
    Rigidbody* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace kv

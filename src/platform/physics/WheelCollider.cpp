/*
 * Stores a wheel's settings and driving inputs, and turns the state left by the physics step into
 * readings such as rpm, contact and pose. Enabling registers the wheel with the current world;
 * disabling or destroying it removes it from the world it joined. Spin, contact and compression
 * are read here but not computed.
 */
#include "platform/physics/WheelCollider.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace kv {

namespace {
float Sane(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
}  // namespace

// Settings and current inputs are copied; spin, contact, body and world start at their defaults,
// so the copy has to join a world itself.
WheelCollider::WheelCollider(const WheelCollider& o)
    : Component(o),
      mass_(o.mass_),
      radius_(o.radius_),
      dampingRate_(o.dampingRate_),
      travel_(o.travel_),
      forceApp_(o.forceApp_),
      center_(o.center_),
      spring_(o.spring_),
      forward_(o.forward_),
      sideways_(o.sideways_),
      motorTorque_(o.motorTorque_),
      brakeTorque_(o.brakeTorque_),
      steerAngle_(o.steerAngle_) {}

WheelCollider::~WheelCollider() {
    if (world_) world_->RemoveWheel(this);
}

void WheelCollider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddWheel(this);
}

void WheelCollider::OnDisable() {
    if (world_) world_->RemoveWheel(this);
    // Without this, GetGroundHit would go on reporting the old ground while the wheel is disabled.
    grounded_ = false;
    hit_ = WheelHit{};
}

void WheelCollider::SetSuspensionSpring(const JointSpring& s) {
    spring_.spring = std::fmax(0.0f, Sane(s.spring));
    spring_.damper = std::fmax(0.0f, Sane(s.damper));
    spring_.targetPosition = std::fmin(1.0f, std::fmax(0.0f, Sane(s.targetPosition)));
}

void WheelCollider::SetMotorTorque(float t) {
    motorTorque_ = Sane(t);
}
void WheelCollider::SetBrakeTorque(float t) {
    brakeTorque_ = std::fmax(0.0f, Sane(t));
}
void WheelCollider::SetSteerAngle(float degrees) {
    steerAngle_ = Sane(degrees);
}

float WheelCollider::rpm() const {
    return omega_ * 60.0f / (2.0f * Mathf::PI);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    hit = grounded_ ? hit_ : WheelHit{};
    return grounded_;
}

float WheelCollider::compression() const {
    if (!grounded_ || travel_ <= 0.0f) return 0.0f;
    // With 0.3 m of travel, 0.15 m gives 0.5, and 0.35 m, past the travel, gives 1.
    return std::fmin(1.0f, std::fmax(0.0f, compressionM_ / travel_));
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Transform* t = transform();
    Quaternion bodyRotation = body_ ? body_->rotation() : t->rotation();
    Vector3 up = bodyRotation * Vector3::up;
    // Travel 0.3 m compressed by 0.1 m hangs the wheel 0.2 m below its mount; in the air it hangs
    // the full 0.3 m.
    float extension = grounded_ ? travel_ - std::fmin(travel_, std::fmax(0.0f, compressionM_)) : travel_;
    position = t->TransformPoint(center_) - up * extension;
    // Spin applies first, then steer, then the body's rotation; swapping spin and steer would make
    // the steering axis roll with the wheel.
    rotation =
        bodyRotation * Quaternion::Euler(0.0f, steerAngle_, 0.0f) * Quaternion::Euler(spinAngle_, 0.0f, 0.0f);
}

float WheelCollider::RenderSpinAngle() const {
    // The frame shows the pose of one step back blended towards the last one by the time the
    // frame has run past the step before it; the wheel keeps that lag too.
    World* w = World::Current();
    float ahead = w ? static_cast<float>(w->time.fixedAccumulator) : Time::kFixedStep;
    float behind = std::fmax(0.0f, Time::kFixedStep - ahead);
    // At 10 rad/s and 0.005 s into a 0.02 s step, the wheel is drawn 0.15 rad, about 8.6 degrees,
    // behind.
    float angle = std::fmod(spinAngle_ - omega_ * behind * Mathf::Rad2Deg, 360.0f);
    // fmod keeps the sign of its input, so -8.6 becomes 351.4.
    return angle < 0.0f ? angle + 360.0f : angle;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    return body_;
}

}  // namespace kv

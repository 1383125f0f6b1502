/*
 * Keeps a body's settings, velocities and pose requests and hands them to the physics world that
 * simulates it. Outside a world state_ is null, and a registered body may still have no Bullet
 * body, so access to the live body tests both. Settings live in the fields and can be made before
 * enabling; once a state exists, setters such as SetMass also notify the world. Readers of motion
 * and pose prefer the live body and fall back to the fields or the transform.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"

namespace kv {

using namespace physics_detail;

namespace {

// Callers return early when this is false, so a NaN or infinite component leaves the previous
// value in place.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Must run before the clamp: std::max with NaN as its first argument returns NaN, which would then
// be stored as the setting.
float Sane(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

// Velocities are read through the getters, so a copy of a simulated body starts with its current
// motion, not with older stored fields. state_ stays null: the copy joins a world through its own
// OnEnable and must not share the source's state.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      centerOfMass_(o.centerOfMass_),
      centerOfMassSet_(o.centerOfMassSet_),
      inertia_(o.inertia_),
      inertiaSet_(o.inertiaSet_),
      constraints_(o.constraints_),
      isKinematic_(o.isKinematic_),
      useGravity_(o.useGravity_),
      interpolation_(o.interpolation_),
      detection_(o.detection_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()) {}

Rigidbody::~Rigidbody() {
    // The world was given a raw pointer to this body, so one destroyed while registered has to be
    // taken out here.
    if (state_) state_->world->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(this);
}

void Rigidbody::OnDisable() {
    // Uses the world that holds the state, since Current() may be a different one by now.
    if (state_) state_->world->RemoveBody(this);
}

// ---------------------------------------------------------------- settings

void Rigidbody::SetMass(float kg) {
    // Zero or negative mass becomes 0.0001 kg, which keeps divisions by mass finite; NaN becomes 1
    // kg.
    mass_ = std::max(Sane(kg, 1.0f), 1e-4f);
    if (state_) state_->world->impl().BodySettingsChanged(*state_, false);
}

void Rigidbody::SetDrag(float d) {
    drag_ = std::max(0.0f, Sane(d, 0.0f));
    if (state_) state_->world->impl().BodySettingsChanged(*state_, false);
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, Sane(d, 0.0f));
    if (state_) state_->world->impl().BodySettingsChanged(*state_, false);
}

void Rigidbody::SetMaxAngularVelocity(float w) {
    maxAngularVelocity_ = std::max(0.0f, Sane(w, 7.0f));
}

Vector3 Rigidbody::centerOfMass() const {
    if (state_ && state_->body) return state_->com;
    return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    if (!Finite(local)) return;
    centerOfMass_ = local;
    centerOfMassSet_ = true;
    if (state_) state_->world->impl().SetBodyCenterOfMass(*state_, local);
}

void Rigidbody::ResetCenterOfMass() {
    centerOfMassSet_ = false;
    // Clearing the flag alone would not move a live body's centre, so it is recomputed and applied
    // at once.
    if (state_ && state_->body)
        state_->world->impl().SetBodyCenterOfMass(*state_, state_->world->impl().AutoCenterOfMass(*state_));
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Bullet puts a rigid body's origin at its centre of mass, not at the transform's pivot.
    if (state_ && state_->body) return FromBt(state_->body->getWorldTransform().getOrigin());
    return transform()->TransformPoint(centerOfMass_);
}

Vector3 Rigidbody::inertiaTensor() const {
    if (state_ && state_->body && !isKinematic_) {
        btVector3 inv = state_->body->getInvInertiaDiagLocal();
        Vector3 auto_ = state_->world->impl().AutoInertia(*state_);
        // Bullet stores inverse moments, so 0.5 reads back as 2 kg·m². An inverse of zero has no
        // finite reciprocal, and that axis takes the automatic moment instead. Moments set by hand
        // are returned as stored.
        return inertiaSet_
                   ? inertia_
                   : Vector3(inv.x() > 0 ? 1.0f / inv.x() : auto_.x, inv.y() > 0 ? 1.0f / inv.y() : auto_.y,
                             inv.z() > 0 ? 1.0f / inv.z() : auto_.z);
    }
    return inertia_;
}

void Rigidbody::SetInertiaTensor(const Vector3& moments) {
    if (!Finite(moments)) return;
    // The lower bound keeps reciprocals finite: (0, 2, 3) is stored as (0.000001, 2, 3).
    inertia_ = Vector3::Max(moments, Vector3(1e-6f, 1e-6f, 1e-6f));
    inertiaSet_ = true;
    if (state_) state_->world->impl().BodySettingsChanged(*state_, false);
}

void Rigidbody::ResetInertiaTensor() {
    inertiaSet_ = false;
    if (state_) state_->world->impl().BodySettingsChanged(*state_, false);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (state_) state_->world->impl().BodySettingsChanged(*state_, false);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    // The velocity setters ignore kinematic bodies, so motion left in these fields could not be
    // changed until the body was dynamic again.
    if (kinematic) velocity_ = angularVelocity_ = Vector3::zero;
    if (state_) state_->world->impl().BodySettingsChanged(*state_, true);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (state_) state_->world->impl().BodySettingsChanged(*state_, false);
}

// ---------------------------------------------------------------- velocities and poses

Vector3 Rigidbody::velocity() const {
    if (state_ && state_->body) return FromBt(state_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!Finite(v) || isKinematic_) return;
    // Both places are written: the field serves while there is no body, the Bullet body is what
    // the step moves.
    velocity_ = v;
    if (state_ && state_->body) state_->body->setLinearVelocity(ToBt(v));
}

Vector3 Rigidbody::angularVelocity() const {
    if (state_ && state_->body) return FromBt(state_->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!Finite(w) || isKinematic_) return;
    angularVelocity_ = w;
    if (state_ && state_->body) state_->body->setAngularVelocity(ToBt(w));
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (state_ && state_->body) {
        btRigidBody* b = state_->body.get();
        // Bullet expects the offset from the centre of mass in world axes, despite "Local" in the
        // name. With spin (0, 2, 0), a point at offset (0, 0, 3) gains (6, 0, 0) on top of the
        // linear velocity.
        return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getWorldTransform().getOrigin()));
    }
    return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::position() const {
    if (state_ && state_->body) return state_->stepPose.position;
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    if (state_ && state_->body) return state_->stepPose.rotation;
    return transform()->rotation();
}

void Rigidbody::SetPosition(const Vector3& p) {
    if (!Finite(p)) return;
    if (!(state_ && state_->body)) {
        transform()->SetPosition(p);
        return;
    }
    Impl& m = state_->world->impl();
    // The rotation comes from the step pose, so a blended render rotation in the transform cannot
    // leak into the simulation.
    Pose pose{p, state_->stepPose.rotation};
    m.Teleport(*state_, pose);
    // The transform gets the same pose, so code reading it before the next step sees the new
    // place.
    m.WritePose(*state_, pose);
}

void Rigidbody::SetRotation(const Quaternion& q) {
    if (!(state_ && state_->body)) {
        transform()->SetRotation(q);
        return;
    }
    Impl& m = state_->world->impl();
    Pose pose{state_->stepPose.position, q.normalized()};
    m.Teleport(*state_, pose);
    m.WritePose(*state_, pose);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!Finite(p)) return;
    // Tests state_ alone, unlike SetPosition: a registered body can hold a target before its
    // Bullet body is built. A second call before the step replaces the first target.
    if (!state_) {
        transform()->SetPosition(p);
        return;
    }
    state_->movePosition = p;
    state_->hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!state_) {
        transform()->SetRotation(q);
        return;
    }
    state_->moveRotation = q;
    state_->hasMoveRotation = true;
}

// ---------------------------------------------------------------- forces

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Finite(force) || isKinematic_) return;
    // Without a body, Force and Acceleration have no step to act over and are dropped, while
    // Impulse and VelocityChange alter the stored velocity.
    btRigidBody* b = state_ && state_->body ? state_->body.get() : nullptr;
    switch (mode) {
        case ForceMode::Force:
            if (b) b->applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again, so 3 m/s² on a 2 kg body goes in as 6 N.
            if (b) b->applyCentralForce(ToBt(force * mass_));
            break;
        case ForceMode::Impulse:
            if (b)
                b->applyCentralImpulse(ToBt(force));
            else
                velocity_ += force / mass_;
            break;
        case ForceMode::VelocityChange:
            // Setting a velocity bypasses the linear factor Bullet applies to forces and impulses,
            // so it is multiplied in here; an axis with factor 0 gains nothing.
            if (b)
                b->setLinearVelocity(b->getLinearVelocity() + ToBt(force) * b->getLinearFactor());
            else
                velocity_ += force;
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (!Finite(force) || !Finite(worldPoint) || isKinematic_) return;
    btRigidBody* b = state_ && state_->body ? state_->body.get() : nullptr;
    // Turning an off-centre push into spin needs the live body, so here every mode is dropped
    // without one, unlike in AddForce.
    if (!b) return;
    // The arm is in world axes from the centre of mass: 10 N along y at 2 m along x gives 20 N·m
    // about z.
    btVector3 arm = ToBt(worldPoint) - b->getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(ToBt(force), arm);
            break;
        case ForceMode::Acceleration:
            b->applyForce(ToBt(force * mass_), arm);
            break;
        case ForceMode::Impulse:
            b->applyImpulse(ToBt(force), arm);
            break;
        case ForceMode::VelocityChange:
            // For the centre of mass, 4 m/s on a 3 kg body becomes an impulse of 12 N·s.
            b->applyImpulse(ToBt(force * mass_), arm);
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Finite(torque) || isKinematic_) return;
    btRigidBody* b = state_ && state_->body ? state_->body.get() : nullptr;
    if (!b) return;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-independent: scale by the inertia about the torque's axis.
            const btMatrix3x3& r = b->getWorldTransform().getBasis();
            // Turns the torque into body axes, where the moments are diagonal, scales each axis
            // and turns it back. Bullet's inverse inertia then cancels the scaling: unrotated with
            // moments (2, 1, 1), a request of (3, 0, 0) becomes 6 N·m and yields 3 rad/s².
            btVector3 w = r * (ToBt(inertiaTensor()) * (r.transpose() * t));
            if (mode == ForceMode::Acceleration)
                b->applyTorque(w);
            else
                b->applyTorqueImpulse(w);
            break;
        }
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

}  // namespace kv

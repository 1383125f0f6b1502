/*
 * Registers a collider with the current physics world on enabling, and uses state_ to reach that
 * world for later changes and removal. While state_ is null, setters only store their values. The
 * accessors of ray hits and collisions also live here, where Collider is a complete type.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace kv {

// state_ is left out on purpose: the copy starts unregistered and joins a world through its own
// OnEnable.
Collider::Collider(const Collider& o)
    : Component(o), isTrigger_(o.isTrigger_), center_(o.center_), material_(o.material_) {}

Collider::~Collider() {
    // Covers a collider destroyed while still registered, which the world would otherwise keep
    // pointing to.
    if (state_) state_->world->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
    // An unchanged value causes no rebuild.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& m) {
    material_ = m;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    return state_ && state_->owner ? state_->owner->rb : nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddCollider(this);
}

void Collider::OnDisable() {
    if (state_) state_->world->RemoveCollider(this);
}

void Collider::ShapeChanged() {
    if (state_) state_->world->ColliderChanged(this);
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

GameObject* Collision::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}
Transform* Collision::transform() const {
    return collider ? collider->transform() : nullptr;
}

}  // namespace kv

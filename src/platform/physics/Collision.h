#pragma once
// A contact report handed to OnCollisionEnter/Stay/Exit.
#include <vector>

#include "platform/math/Vector3.h"

namespace kv {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;            // world, metres
    Vector3 normal;           // world, unit, pointing from the other collider towards this one
    float separation = 0.0f;  // metres; negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, or null for static geometry
    // Velocity of the other body relative to this one (m/s), taken before the step resolved the
    // contact, so an impact reports its full speed.
    Vector3 relativeVelocity;
    Vector3 impulse;  // N·s applied to this collider during the step
    std::vector<ContactPoint> contacts;

    GameObject* gameObject() const;
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    ContactPoint GetContact(int index) const { return contacts[static_cast<size_t>(index)]; }
};

}  // namespace kv

#pragma once
// What a ray cast found.
#include "platform/math/Vector3.h"

namespace kv {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;          // world, metres
    Vector3 normal;         // world, unit, facing the ray
    float distance = 0.0f;  // metres from the origin
    Collider* collider = nullptr;
    int triangleIndex = -1;  // mesh colliders only

    Rigidbody* rigidbody() const;  // the body the collider belongs to, or null
    Transform* transform() const;  // the collider's transform
};

}  // namespace kv

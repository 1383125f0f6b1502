#pragma once
// Base of the shapes that take part in collisions and triggers.
//
// A collider with a Rigidbody on its object or on an ancestor belongs to that body: all the solid
// colliders of a body form one compound shape that moves with it. A collider without a body is static
// geometry. A trigger reports OnTriggerEnter/Stay/Exit instead of colliding. The collider's own
// object layer decides its collisions and ray-cast masks; shapes are scaled by the object's scale
// when they are (re)built.
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace kv {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct Impl;
struct ColliderState;
}  // namespace physics_detail

struct PhysicMaterial {
    float friction = 0.6f;    // Coulomb coefficient
    float bounciness = 0.0f;  // restitution, 0..1
};

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& o);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape in the object's local space (metres before scaling).
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c);
    PhysicMaterial material() const { return material_; }
    void SetMaterial(const PhysicMaterial& m);

    // The body this collider belongs to (null for static geometry or while not in a physics world).
    Rigidbody* attachedRigidbody() const;

    virtual ColliderShape shape() const = 0;
    // Volume in cubic metres at the object's current scale, used to share a body's mass.
    virtual float Volume() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // A size or shape setting changed: the world rebuilds the shape before its next use.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    bool isTrigger_ = false;
    Vector3 center_;
    PhysicMaterial material_;
    physics_detail::ColliderState* state_ = nullptr;
};

}  // namespace kv

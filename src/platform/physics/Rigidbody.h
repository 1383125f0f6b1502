#pragma once
// A simulated body. Its colliders are the solid colliders on its object and below it.
//
// Poses: the body's pose is its transform's position and rotation. Moving the transform between steps
// teleports the body at the start of the next step (velocities kept); SetPosition/SetRotation do
// the same at once. MovePosition/MoveRotation move a kinematic body smoothly to a target during the
// next step (it pushes what it meets) and teleport a dynamic one.
//
// Interpolation (for smooth rendering between 50 Hz steps): with Interpolate, the transform holds the
// pose of the last step during FixedUpdate and Update, and a pose blended between the last two steps
// from the end of Update (AfterUpdate) through LateUpdate and rendering; the next frame starts by
// putting the step pose back. position()/rotation() of the body always give the step pose.
//
// Rotation constraints act about the body's local axes (FreezeRotationZ keeps a bike from rolling
// however it turns); position constraints act along world axes.
#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace kv {

class PhysicsWorld;
namespace physics_detail {
struct Impl;
struct BodyState;
}  // namespace physics_detail

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class RigidbodyInterpolation { None, Interpolate };
// Continuous: a body moving more than a fraction of its own size in one step is swept against
// static geometry, so it cannot pass through a thin wall at speed.
enum class CollisionDetectionMode { Discrete, Continuous };

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& o);
    ~Rigidbody() override;

    float mass() const { return mass_; }  // kg
    void SetMass(float kg);
    // Linear drag: velocity loses drag × dt of itself per step (1/s).
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }  // 1/s
    void SetAngularDrag(float d);
    float maxAngularVelocity() const { return maxAngularVelocity_; }  // rad/s
    void SetMaxAngularVelocity(float w);

    // Centre of mass in the body's local frame (metres, unscaled). Until set it follows the
    // colliders' volumes.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments about the local axes (kg·m²). Until set they follow the colliders.
    Vector3 inertiaTensor() const;
    void SetInertiaTensor(const Vector3& moments);
    void ResetInertiaTensor();

    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode) { detection_ = mode; }

    Vector3 velocity() const;  // m/s of the centre of mass
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(const Vector3& w);
    // Velocity of a world point fixed to the body.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // Forces act during the next step: Force (N) and Acceleration (m/s²) over the step, Impulse
    // (N·s) and VelocityChange (m/s) at once. Ignored on kinematic bodies.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    Vector3 centerOfMass_;
    bool centerOfMassSet_ = false;
    Vector3 inertia_ = Vector3::one;
    bool inertiaSet_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    // Kept while the body is outside a physics world.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    physics_detail::BodyState* state_ = nullptr;
};

}  // namespace kv

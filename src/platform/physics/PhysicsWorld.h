#pragma once
// The physics subsystem: one Bullet world per kv::World (add it with world.AddSubsystem<PhysicsWorld>()).
//
// Every fixed step (FixedStep, after the behaviours' FixedUpdate):
//   1. new, removed or changed colliders and bodies are built into the Bullet world
//   2. transforms moved since the last step teleport their bodies; kinematic targets are set
//   3. wheel colliders cast their rays and push their bodies
//   4. Bullet advances one 0.02 s step (bodies with Continuous detection are swept against static
//      geometry, so they cannot tunnel)
//   5. body poses are written back to the transforms
//   6. trigger and collision callbacks go to the behaviours of the objects involved (and of their
//      bodies' objects): OnTriggerEnter/Stay/Exit, OnCollisionEnter/Stay/Exit. A collider that leaves
//      the world (disabled or destroyed) ends its contacts without an Exit.
//   7. every dynamic body that has fallen below the world's floor is handed to the below-floor
//      handler, once; one still below it afterwards is parked: it stays where it is, still, out of
//      the simulation, until it is put back above the floor (SetPosition or its transform).
// BeginFrame puts the step poses of interpolated bodies back into their transforms; AfterUpdate
// writes the blended poses (see Rigidbody.h).
//
// Bodies never sleep: a race has a handful of them and every one of them is moving.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/World.h"
#include "platform/physics/RaycastHit.h"

namespace kv {

class Collider;
class Rigidbody;
class WheelCollider;

namespace physics_detail {
struct Impl;
}

class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world of World::Current(), or null.
    static PhysicsWorld* Current();

    void BeginFrame() override;
    void FixedStep(float dt) override;
    void AfterUpdate() override;

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask, bool hitTriggers);

    // The floor of the world, metres: below it a body has left the world for good (off the edge of
    // a track, through a gap) and would otherwise fall, and be simulated, for ever.
    static constexpr float kDefaultFloorY = -100.0f;
    float floorY() const;
    void SetFloorY(float y);
    // Called after the step with each body that has just fallen below the floor (the race puts its
    // racer back on the track). Null: such bodies are parked at once.
    using BelowFloorHandler = std::function<void(Rigidbody&)>;
    void SetBelowFloorHandler(BelowFloorHandler handler);
    bool IsParked(const Rigidbody& body) const;

    int bodyCount() const;
    int colliderCount() const;
    uint64_t stepCount() const;

    // Used by the physics components.
    void AddBody(Rigidbody* body);
    void RemoveBody(Rigidbody* body);
    void AddCollider(Collider* collider);
    void RemoveCollider(Collider* collider);
    void ColliderChanged(Collider* collider);
    void AddWheel(WheelCollider* wheel);
    void RemoveWheel(WheelCollider* wheel);
    physics_detail::Impl& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::Impl> impl_;
};

}  // namespace kv

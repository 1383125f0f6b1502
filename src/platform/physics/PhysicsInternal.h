#pragma once
// Inside the physics module only: the Bullet objects behind the components. Never include this from
// a public header.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

namespace kv {
class Collider;
class Rigidbody;
class WheelCollider;
class Transform;
}  // namespace kv

namespace kv::physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}

// Filter bits: one per layer for objects of bodies; static geometry has its own bit and meets all.
constexpr int kStaticBit = static_cast<int>(0x80000000u);
constexpr int kAllLayerBits = 0x7FFFFFFF;

struct BodyState;
struct ColliderState;

// What a Bullet collision object stands for (its user pointer).
struct ObjectTag {
    enum class Kind { Body, Standalone } kind = Kind::Standalone;
    BodyState* body = nullptr;          // Kind::Body
    ColliderState* collider = nullptr;  // Kind::Standalone
};

struct MeshShapeCache {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct Pose {
    Vector3 position;
    Quaternion rotation;
    bool operator==(const Pose& o) const {
        return position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
               rotation.x == o.rotation.x && rotation.y == o.rotation.y && rotation.z == o.rotation.z &&
               rotation.w == o.rotation.w;
    }
    bool operator!=(const Pose& o) const { return !(*this == o); }
};

struct ColliderState {
    PhysicsWorld* world = nullptr;
    Collider* collider = nullptr;
    BodyState* owner = nullptr;  // the body whose compound or ride this collider is part of
    int childIndex = -1;         // in the owner's compound
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> scaledMesh;  // wraps a shared mesh at a non-unit scale
    std::shared_ptr<MeshShapeCache> mesh;          // keeps the shared mesh shape alive
    btCollisionShape* useShape = nullptr;          // what goes into Bullet
    std::unique_ptr<btCollisionObject> object;     // own object: static geometry or a trigger
    ObjectTag tag;
    bool built = false;  // shape made for the current settings
    bool builtTrigger = false;
    Pose pose;            // world pose synced into the own object, or pose relative to the owner body
    Vector3 shapeOffset;  // center × scale, in the collider's rotated frame
};

struct BodyState {
    PhysicsWorld* world = nullptr;
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // a body without colliders
    ObjectTag tag;
    std::vector<ColliderState*> children;  // solid colliders in compound order
    std::vector<ColliderState*> riders;    // triggers that move with the body
    std::vector<WheelCollider*> wheels;
    Vector3 com;  // centre of mass in use, body frame
    int layer = 0;
    bool needsRebuild = true;
    bool inWorld = false;
    bool parked = false;        // fell below the floor: out of the simulation until moved back above it
    float ccdThreshold = 0.0f;  // metres per step above which the body is swept

    Pose written;                 // what the transform held when we last wrote it
    Pose stepPose, previousPose;  // physics poses after the last and the one before
    bool showingBlend = false;    // the transform holds an interpolated pose
    Vector3 preStepVelocity;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
};

// Bullet's world with our integration: rotation constraints about local axes, the angular-speed
// cap, and continuous sweeps of compound bodies (Bullet's own only handles convex bodies).
class BulletWorld : public btDiscreteDynamicsWorld {
public:
    BulletWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c,
                Impl* owner)
        : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}

protected:
    void integrateTransforms(btScalar timeStep) override;

private:
    Impl* owner_;
};

struct Impl {
    explicit Impl(PhysicsWorld* self);
    ~Impl();

    PhysicsWorld* self;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<BulletWorld> world;

    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<WheelCollider*> wheels;
    bool structureDirty = false;
    unsigned filterVersion = 0;
    Vector3 appliedGravity;
    uint64_t steps = 0;
    float floorY = PhysicsWorld::kDefaultFloorY;
    PhysicsWorld::BelowFloorHandler belowFloor;

    // Contact bookkeeping (PhysicsContacts.cpp).
    struct PairKey {
        int a = 0, b = 0;  // instance ids, a < b
        bool trigger = false;
        bool operator==(const PairKey& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const {
            return std::hash<long long>()((static_cast<long long>(k.a) << 32) ^ static_cast<unsigned>(k.b)) ^
                   (k.trigger ? 0x9e3779b9u : 0u);
        }
    };
    struct PairRecord {
        Ref<Collider> a, b;
        uint64_t step = 0;
    };
    std::unordered_map<PairKey, std::unique_ptr<PairRecord>, PairKeyHash> pairs;

    // Structure (PhysicsWorld.cpp / PhysicsShapes.cpp).
    void Flush();
    void Refilter();
    BodyState* OwnerFor(const Component* c) const;
    void Detach(ColliderState& cs);
    void Attach(ColliderState& cs, BodyState* owner);
    bool BuildShape(ColliderState& cs);
    void MakeStandalone(ColliderState& cs);
    void RebuildBody(BodyState& bs);
    void ApplyMassProperties(BodyState& bs);
    void ApplyBodySettings(BodyState& bs);
    void AddBodyToWorld(BodyState& bs);
    void RemoveBodyFromWorld(BodyState& bs);
    int BodyLayer(const BodyState& bs) const;
    void SetBodyCenterOfMass(BodyState& bs, const Vector3& com);
    void BodySettingsChanged(BodyState& bs, bool kinematicChanged);
    Vector3 AutoCenterOfMass(const BodyState& bs) const;
    Vector3 AutoInertia(const BodyState& bs) const;
    btTransform ChildTransform(const BodyState& bs, const ColliderState& cs) const;
    void AssignWheels();

    // Per step.
    void SyncBodies();
    void SyncStandalone();
    void UpdateWheels(float dt);
    void ComputeSprungMasses(BodyState& bs);
    // One body's step of its wheels: the velocity (m/s) everything but the wheels gives it this step
    // and the sprung mass (kg) on its braked wheels.
    struct BodyPass {
        Vector3 push;
        float brakedSprung = 0.0f;
    };
    void StepWheel(WheelCollider& w, BodyState& bs, const BodyPass& pass, float dt);
    void AdvanceSpin(WheelCollider& w, float tyreForce, float dt);
    void SetSpin(WheelCollider& w, float omega, float dt);
    // A tyre standing on the ground: the velocities (m/s) its static grip would stop along f and s
    // and the masses (kg) it would stop there.
    struct TyreGrip {
        bool standing = false;
        float holdF = 0.0f, holdS = 0.0f;
        float massF = 0.0f, massS = 0.0f;
    };
    float ForwardTyreForce(const WheelCollider& w, float load, float vf, float vref, float massF,
                           const TyreGrip& grip, float dt) const;
    void WriteBack();
    void ReportContacts();
    void HandleFallen();
    void Park(BodyState& bs);
    void Unpark(BodyState& bs);

    // Body pose helpers.
    Pose BodyPose(const BodyState& bs) const;  // transform-origin pose from the Bullet body
    btTransform BulletTransform(const BodyState& bs, const Pose& p) const;
    void Teleport(BodyState& bs, const Pose& p);
    void WritePose(BodyState& bs, const Pose& p);

    // Queries (PhysicsQueries.cpp).
    struct CastResult {
        bool hit = false;
        float fraction = 1.0f;
        Vector3 point, normal;
        Collider* collider = nullptr;
        BodyState* body = nullptr;  // body of the hit collider
        int triangle = -1;
    };
    CastResult RayCast(const Vector3& from, const Vector3& to, int layerMask, bool hitTriggers) const;
    CastResult WheelCast(const Vector3& from, const Vector3& to, int wheelLayer, const BodyState* own) const;
    // Called from integrateTransforms: clamps a fast body's predicted transform at static geometry.
    void SweepBody(btRigidBody* body, btTransform& predicted) const;
    void BeforeIntegrate(btRigidBody* body) const;
    Collider* ColliderOf(const btCollisionObject* obj, int childIndex) const;
};

// Relative pose of t in the frame of ancestor (position scaled by the intermediate scales).
Pose RelativePose(const Transform* t, const Transform* ancestor);
Pose WorldPose(const Transform* t);

}  // namespace kv::physics_detail

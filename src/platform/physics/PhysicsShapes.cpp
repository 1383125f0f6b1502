// Shapes of colliders, compounds of bodies and their mass properties.
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace kv::physics_detail {

namespace {

constexpr float kMinSize = 0.001f;  // metres

Vector3 AbsScale(const Transform* t) {
    Vector3 s = t->lossyScale();
    return Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

std::unique_ptr<btCollisionShape> MakeBox(const BoxCollider& box) {
    Vector3 half = Vector3::Scale(box.size(), AbsScale(box.transform())) * 0.5f;
    half = Vector3::Max(half, Vector3(kMinSize, kMinSize, kMinSize));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    float smallest = std::min({half.x, half.y, half.z});
    // Bullet takes the margin out of the box's inner core. Capping it at half the thinnest half
    // extent leaves a core in thin boxes: a 0.02 m plate has a half extent of 0.01 and gets a
    // margin of 0.005.
    shape->setMargin(std::min(0.04f, smallest * 0.5f));
    return shape;
}

// Bullet's height is the distance between the centres of the two round ends, so the full length is
// 2h + 2r: r = 0.5 and h = 0.5 make a capsule 2 m long. Direction 0 lies along X, 2 along Z and
// every other value along Y.
std::unique_ptr<btCollisionShape> MakeCapsule(const CapsuleCollider& cap) {
    float r, h;
    cap.WorldDimensions(r, h);
    r = std::max(r, kMinSize);
    switch (cap.direction()) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, 2.0f * h);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, 2.0f * h);
        default:
            return std::make_unique<btCapsuleShape>(r, 2.0f * h);
    }
}

// Builds the Bullet copy of a mesh once and keeps it on the mesh, so colliders with the same mesh
// share one triangle tree. A cached mesh is returned without another look at its vertices or
// indices.
std::shared_ptr<MeshShapeCache> MeshCache(const CollisionMesh& mesh) {
    if (mesh.cache) return mesh.cache;
    auto cache = std::make_shared<MeshShapeCache>();
    cache->vertices.reserve(mesh.vertices.size() * 3);
    for (const Vector3& v : mesh.vertices) {
        cache->vertices.push_back(v.x);
        cache->vertices.push_back(v.y);
        cache->vertices.push_back(v.z);
    }
    cache->indices = mesh.indices;
    // The array stores raw pointers into the cache's two vectors and the shape points at the
    // array, so the vectors must be filled before this line and not resized after it.
    cache->array = std::make_unique<btTriangleIndexVertexArray>(
        mesh.triangleCount(), cache->indices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(mesh.vertices.size()), cache->vertices.data(),
        3 * static_cast<int>(sizeof(btScalar)));
    cache->shape = std::make_unique<btBvhTriangleMeshShape>(cache->array.get(), true, true);
    mesh.cache = cache;
    return cache;
}

}  // namespace

// Remakes the shape from the collider's present size and scale and leaves it in useShape; false
// means the mesh is missing or empty and useShape stays null. Flush detaches the collider first,
// because its collision object still points at the old shape.
bool Impl::BuildShape(ColliderState& cs) {
    Collider* c = cs.collider;
    cs.shape.reset();
    // The scaled shape points at the shared mesh shape, so it goes before the reference that keeps
    // that mesh alive.
    cs.scaledMesh.reset();
    cs.mesh.reset();
    cs.useShape = nullptr;
    cs.built = true;
    cs.builtTrigger = c->isTrigger();
    cs.shapeOffset = Vector3::Scale(c->center(), AbsScale(c->transform()));
    switch (c->shape()) {
        case ColliderShape::Box:
            cs.shape = MakeBox(static_cast<const BoxCollider&>(*c));
            break;
        case ColliderShape::Sphere:
            cs.shape = std::make_unique<btSphereShape>(
                std::max(static_cast<const SphereCollider&>(*c).WorldRadius(), kMinSize));
            break;
        case ColliderShape::Capsule:
            cs.shape = MakeCapsule(static_cast<const CapsuleCollider&>(*c));
            break;
        case ColliderShape::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(*c).sharedMesh();
            if (!mesh || mesh->triangleCount() == 0) return false;
            cs.mesh = MeshCache(*mesh);
            Vector3 s = AbsScale(c->transform());
            // Scales within about 0.00001 of one use the shared shape directly; others get a
            // wrapper that adds the scale without a second triangle tree.
            if ((s - Vector3::one).sqrMagnitude() > 1e-10f) {
                cs.scaledMesh = std::make_unique<btScaledBvhTriangleMeshShape>(cs.mesh->shape.get(), ToBt(s));
                cs.useShape = cs.scaledMesh.get();
            } else {
                cs.useShape = cs.mesh->shape.get();
            }
            return true;
        }
    }
    cs.useShape = cs.shape.get();
    return true;
}

// The origin of a Bullet body is its centre of mass, so children are placed relative to bs.com: a
// collider 1 m up on a body whose centre is at 0.4 m sits at 0.6. A change of com therefore means
// new transforms for all children.
btTransform Impl::ChildTransform(const BodyState& bs, const ColliderState& cs) const {
    btTransform tr;
    tr.setRotation(ToBt(cs.pose.rotation));
    tr.setOrigin(ToBt(cs.pose.position + cs.pose.rotation * cs.shapeOffset - bs.com));
    return tr;
}

// Averages the collider centres by volume, as if the density were uniform: volumes 1 and 3 at x =
// 0 and x = 4 give 12 / 4 = 3. Without any volume the result is the body's own origin. The child
// poses must be current.
Vector3 Impl::AutoCenterOfMass(const BodyState& bs) const {
    Vector3 sum;
    float volume = 0.0f;
    for (const ColliderState* cs : bs.children) {
        float v = cs->collider->Volume();
        sum += (cs->pose.position + cs->pose.rotation * cs->shapeOffset) * v;
        volume += v;
    }
    return volume > 0.0f ? sum / volume : Vector3::zero;
}

// Shares the mass among the children by volume and adds up their moments about bs.com, which must
// be set first. Only the diagonal is kept, as Bullet stores inertia as three numbers.
Vector3 Impl::AutoInertia(const BodyState& bs) const {
    float mass = std::max(bs.rb->mass(), 1e-4f);
    float volume = 0.0f;
    for (const ColliderState* cs : bs.children) volume += cs->collider->Volume();
    if (bs.children.empty() || volume <= 0.0f) return Vector3::one * (0.1f * mass);  // a 0.5 m ball
    Vector3 total;
    for (const ColliderState* cs : bs.children) {
        float m = mass * cs->collider->Volume() / volume;
        btVector3 local(0, 0, 0);
        cs->useShape->calculateLocalInertia(m, local);
        btMatrix3x3 r(ToBt(cs->pose.rotation));
        Vector3 d = cs->pose.position + cs->pose.rotation * cs->shapeOffset - bs.com;
        // Parallel axis theorem: each axis gains mass times the squared distance from it, so a 2
        // kg child 3 m along x adds (0, 18, 18).
        Vector3 parallel(m * (d.y * d.y + d.z * d.z), m * (d.x * d.x + d.z * d.z),
                         m * (d.x * d.x + d.y * d.y));
        // These are the diagonal entries of R·I·Rᵀ; a child turned 90 degrees about z swaps its x
        // and y moments.
        for (int j = 0; j < 3; ++j) {
            float rotated = 0.0f;
            for (int k = 0; k < 3; ++k) rotated += r[j][k] * r[j][k] * local[k];
            total[j] += rotated + parallel[j];
        }
    }
    // Bullet stores a zero moment as a zero inverse, which would stop the body from turning about
    // that axis.
    float floor = 1e-4f * mass;
    return Vector3::Max(total, Vector3(floor, floor, floor));
}

void Impl::RebuildBody(BodyState& bs) {
    Rigidbody* rb = bs.rb;
    Vector3 linear = rb->velocity_, angular = rb->angularVelocity_;
    bool existed = bs.body != nullptr;
    if (existed) {
        linear = FromBt(bs.body->getLinearVelocity());
        angular = FromBt(bs.body->getAngularVelocity());
        RemoveBodyFromWorld(bs);
        // The riders' ignore lists hold the old body's address, so it comes out before that body
        // is destroyed; the new one is entered at the end.
        for (ColliderState* r : bs.riders)
            if (r->object) r->object->setIgnoreCollisionCheck(bs.body.get(), false);
    }
    Transform* t = rb->transform();
    // Must be read before com is replaced, because BodyPose subtracts the com that the old body
    // was placed with.
    Pose pose = existed ? BodyPose(bs) : WorldPose(t);
    for (size_t i = 0; i < bs.children.size(); ++i) {
        bs.children[i]->pose = RelativePose(bs.children[i]->collider->transform(), t);
        // Has to match the order of the addChildShape calls, since updateChildTransform finds the
        // child by this index.
        bs.children[i]->childIndex = static_cast<int>(i);
    }
    bs.com = rb->centerOfMassSet_ ? rb->centerOfMass_ : AutoCenterOfMass(bs);
    bs.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(bs.children.size()));
    for (ColliderState* cs : bs.children) bs.compound->addChildShape(ChildTransform(bs, *cs), cs->useShape);
    btCollisionShape* shape = bs.compound.get();
    // Bullet needs some shape even for a body without colliders; ApplyBodySettings turns off its
    // contact response.
    if (bs.children.empty()) {
        if (!bs.placeholder) bs.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = bs.placeholder.get();
    }
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb->mass(), 1e-4f), nullptr, shape);
    bs.body = std::make_unique<btRigidBody>(info);
    bs.body->setUserPointer(&bs.tag);
    Teleport(bs, pose);
    // For an existing body written stays as it was, so SyncBodies still notices a Transform that
    // game code has moved.
    if (!existed) bs.written = WorldPose(t);
    ApplyMassProperties(bs);
    ApplyBodySettings(bs);
    if (!rb->isKinematic()) {
        bs.body->setLinearVelocity(ToBt(linear));
        bs.body->setAngularVelocity(ToBt(angular));
    }
    AddBodyToWorld(bs);
    for (ColliderState* r : bs.riders)
        if (r->object) r->object->setIgnoreCollisionCheck(bs.body.get(), true);
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 extent = hi - lo;
    // Half the thinnest side of the shape's bounds, but at least 0.01 m: bounds 0.1 m thick give
    // 0.05.
    bs.ccdThreshold = 0.5f * std::max(0.02f, std::min({extent.x(), extent.y(), extent.z()}));
    bs.needsRebuild = false;
}

// Where both run, this goes before ApplyBodySettings: setMassProps with zero mass sets Bullet's
// static flag, which the settings clear again, and setGravity turns the acceleration into a force
// using this mass.
void Impl::ApplyMassProperties(BodyState& bs) {
    Rigidbody* rb = bs.rb;
    btRigidBody* b = bs.body.get();
    if (rb->isKinematic()) {
        b->setMassProps(0.0f, btVector3(0, 0, 0));
        b->updateInertiaTensor();
        return;
    }
    Vector3 inertia = rb->inertiaSet_ ? rb->inertia_ : AutoInertia(bs);
    b->setMassProps(std::max(rb->mass(), 1e-4f), ToBt(inertia));
    // A zero inverse moment keeps torques and contacts from turning the body about its own frozen
    // axis. This has to follow setMassProps, which overwrites the inverse.
    btVector3 inv = b->getInvInertiaDiagLocal();
    RigidbodyConstraints c = rb->constraints();
    if (HasConstraint(c, RigidbodyConstraints::FreezeRotationX)) inv.setX(0);
    if (HasConstraint(c, RigidbodyConstraints::FreezeRotationY)) inv.setY(0);
    if (HasConstraint(c, RigidbodyConstraints::FreezeRotationZ)) inv.setZ(0);
    b->setInvInertiaDiagLocal(inv);
    b->updateInertiaTensor();
}

namespace {

// Bullet keeps (1 − damping)^dt of the velocity per step; drag keeps 1 / (1 + drag·dt).
float BulletDamping(float drag) {
    if (!(drag > 0.0f)) return 0.0f;
    float dt = Time::kFixedStep;
    // For example, a 0.02 s step and a drag of 1 give keep = 1 / 1.02 = 0.9804; to the power 50
    // that is 0.3715, so the damping is 0.6285.
    float keep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

bool HasFrozenAxis(RigidbodyConstraints c) {
    return (static_cast<int>(c) & static_cast<int>(RigidbodyConstraints::FreezeRotation)) != 0;
}

}  // namespace

void Impl::ApplyBodySettings(BodyState& bs) {
    Rigidbody* rb = bs.rb;
    btRigidBody* b = bs.body.get();
    int flags = b->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rb->isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (bs.children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b->setCollisionFlags(flags);
    b->setActivationState(DISABLE_DEACTIVATION);
    // Bullet's implicit gyroscopic term solves with the body's inertia; a frozen axis has none (its
    // inverse is zeroed), the solve turns singular and a tumbling body is flung off at hundreds of
    // metres a second. A constrained body turns without it.
    int bodyFlags = b->getFlags() | BT_DISABLE_WORLD_GRAVITY;
    if (HasFrozenAxis(rb->constraints()))
        bodyFlags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    else
        bodyFlags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    b->setFlags(bodyFlags);
    // World gravity is switched off for the body by the flag above, so it carries its own, and
    // FixedStep calls this again when gravity changes.
    b->setGravity(rb->useGravity() && !rb->isKinematic() ? ToBt(appliedGravity) : btVector3(0, 0, 0));
    b->setDamping(BulletDamping(rb->drag()), BulletDamping(rb->angularDrag()));
    RigidbodyConstraints c = rb->constraints();
    b->setLinearFactor(btVector3(HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                 HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                 HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    bool allRotation = HasConstraint(c, RigidbodyConstraints::FreezeRotation);
    b->setAngularFactor(allRotation ? 0.0f : 1.0f);
    // A Bullet body has a single friction and restitution, so the first child's material stands
    // for the whole compound.
    PhysicMaterial mat = bs.children.empty() ? PhysicMaterial{} : bs.children.front()->collider->material();
    b->setFriction(mat.friction);
    b->setRestitution(mat.bounciness);
}

void Impl::BodySettingsChanged(BodyState& bs, bool kinematicChanged) {
    if (!bs.body) return;
    if (kinematicChanged) {
        // Out of the world while mass and flags change, then back in, so that Bullet registers the
        // body anew under its new kind.
        RemoveBodyFromWorld(bs);
        ApplyMassProperties(bs);
        ApplyBodySettings(bs);
        if (bs.rb->isKinematic()) {
            bs.body->setLinearVelocity(btVector3(0, 0, 0));
            bs.body->setAngularVelocity(btVector3(0, 0, 0));
        }
        // Bullet derives a kinematic body's velocity from the gap between these two transforms;
        // closing it keeps the switch from producing a false speed.
        bs.body->setInterpolationWorldTransform(bs.body->getWorldTransform());
        AddBodyToWorld(bs);
        return;
    }
    ApplyMassProperties(bs);
    ApplyBodySettings(bs);
}

void Impl::SetBodyCenterOfMass(BodyState& bs, const Vector3& com) {
    if (!bs.body) return;
    Vector3 delta = com - bs.com;
    if (delta.sqrMagnitude() < 1e-12f) return;
    // The pose is taken with the old com and turned back into a Bullet transform with the new one,
    // so the body stays where it is and only Bullet's origin moves.
    Pose pose = BodyPose(bs);
    btVector3 w = bs.body->getAngularVelocity();
    btVector3 shift = ToBt(pose.rotation * delta);
    bs.com = com;
    for (ColliderState* cs : bs.children)
        bs.compound->updateChildTransform(cs->childIndex, ChildTransform(bs, *cs), false);
    bs.compound->recalculateLocalAabb();
    btTransform tr = BulletTransform(bs, pose);
    bs.body->setWorldTransform(tr);
    bs.body->setInterpolationWorldTransform(tr);
    // Bullet's linear velocity is that of the centre of mass, so it is moved to the new point: a
    // spin of 2 rad/s about z and a shift of 0.5 m along x add 1 m/s along y.
    bs.body->setLinearVelocity(bs.body->getLinearVelocity() + w.cross(shift));
    // Automatic inertia is measured about com and so has to be worked out again.
    if (!bs.rb->inertiaSet_) ApplyMassProperties(bs);
}

}  // namespace kv::physics_detail

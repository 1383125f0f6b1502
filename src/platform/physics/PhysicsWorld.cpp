/*
 * Keeps a Bullet world in step with the game's Transforms. Registration calls mark the structure
 * dirty, and Flush later builds the shapes, gives colliders to their bodies and rebuilds those
 * bodies before the next step or ray. Each step pushes moved poses in, lets Bullet advance and
 * writes the result back. The link between the two sides is BodyState: stepPose and previousPose
 * hold the last two physics poses, and written holds what was last put on the Transform, so a
 * difference means that game code moved it. Bodies that fall below the floor are parked outside
 * the Bullet world until they are moved back up.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kv {

using namespace physics_detail;

// ---------------------------------------------------------------- the subsystem

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
    World* w = World::Current();
    return w ? w->GetSubsystem<PhysicsWorld>() : nullptr;
}

// The order matters: Flush makes the bodies that the sync calls need, and those bring in what game
// code moved before Bullet steps. WriteBack comes before HandleFallen, which tests the new
// stepPose.
void PhysicsWorld::FixedStep(float dt) {
    Impl& m = *impl_;
    m.Flush();
    Vector3 g = Physics::gravity();
    if (g != m.appliedGravity) {
        m.appliedGravity = g;
        m.world->setGravity(ToBt(g));
        for (auto& bs : m.bodies)
            if (bs->body) m.ApplyBodySettings(*bs);
    }
    m.SyncBodies();
    m.SyncStandalone();
    m.UpdateWheels(dt);
    for (auto& bs : m.bodies)
        if (bs->body) bs->preStepVelocity = FromBt(bs->body->getLinearVelocity());
    // With zero substeps Bullet advances by exactly dt in one go, without an accumulator of its
    // own.
    m.world->stepSimulation(dt, 0, dt);
    m.WriteBack();
    ++m.steps;
    m.ReportContacts();
    m.HandleFallen();
}

// Puts the physics pose back on Transforms that still show a blend from AfterUpdate, so that
// neither game code nor the next step takes a drawn pose for the real one.
void PhysicsWorld::BeginFrame() {
    for (auto& bs : impl_->bodies) {
        if (!bs->body || !bs->showingBlend) continue;
        bs->showingBlend = false;
        // Moved by game code since we blended: leave it, the next step teleports the body there.
        if (WorldPose(bs->rb->transform()) == bs->written) impl_->WritePose(*bs, bs->stepPose);
    }
}

// Shows interpolated bodies between their last two physics poses. With previous x = 1, step x = 2
// and a quarter of a step accumulated, the Transform gets 1.25. Without a world alpha stays 1,
// which is the latest step pose.
void PhysicsWorld::AfterUpdate() {
    float alpha = 1.0f;
    if (world)
        alpha = std::clamp(static_cast<float>(world->time.fixedAccumulator / Time::kFixedStep), 0.0f, 1.0f);
    for (auto& bs : impl_->bodies) {
        if (!bs->body || bs->rb->interpolation() != RigidbodyInterpolation::Interpolate) continue;
        Transform* t = bs->rb->transform();
        // Game code has moved this one; blending would overwrite the move before SyncBodies could
        // see it.
        if (WorldPose(t) != bs->written) continue;
        Pose blend{Vector3::Lerp(bs->previousPose.position, bs->stepPose.position, alpha),
                   Quaternion::Slerp(bs->previousPose.rotation, bs->stepPose.rotation, alpha)};
        impl_->WritePose(*bs, blend);
        bs->showingBlend = true;
    }
}

// A miss leaves hit in its default state. A zero direction, or a distance that is zero, negative
// or NaN, counts as a miss.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, bool hitTriggers) {
    hit = RaycastHit{};
    Vector3 dir = direction.normalized();
    if (dir == Vector3::zero || !(maxDistance > 0.0f)) return false;
    // The cap lets callers pass an infinite distance. The hit fraction is relative to this length,
    // so 0.25 of a 40 m ray is 10 m.
    float length = std::min(maxDistance, 1.0e5f);
    // Colliders added or changed since the last step have to be in the Bullet world before the ray
    // is cast.
    impl_->Flush();
    Impl::CastResult r = impl_->RayCast(origin, origin + dir * length, layerMask, hitTriggers);
    if (!r.hit) return false;
    hit.point = r.point;
    hit.normal = r.normal;
    hit.distance = r.fraction * length;
    hit.collider = r.collider;
    hit.triangleIndex = r.triangle;
    return true;
}

float PhysicsWorld::floorY() const {
    return impl_->floorY;
}

void PhysicsWorld::SetFloorY(float y) {
    // NaN or infinity leaves the old floor in place.
    if (std::isfinite(y)) impl_->floorY = y;
}

void PhysicsWorld::SetBelowFloorHandler(BelowFloorHandler handler) {
    impl_->belowFloor = std::move(handler);
}

bool PhysicsWorld::IsParked(const Rigidbody& body) const {
    return body.state_ && body.state_->world == this && body.state_->parked;
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}
uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->state_) return;
    auto bs = std::make_unique<BodyState>();
    bs->world = this;
    bs->rb = rb;
    bs->tag.kind = ObjectTag::Kind::Body;
    bs->tag.body = bs.get();
    // The Rigidbody and the tag hold plain pointers to this state. It is owned through a
    // unique_ptr, so growth of the vector doesn't move it.
    rb->state_ = bs.get();
    impl_->bodies.push_back(std::move(bs));
    impl_->structureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    BodyState* bs = rb->state_;
    if (!bs) return;
    Impl& m = *impl_;
    if (bs->body) {
        // Saved on the Rigidbody because RebuildBody starts a new body from these values if it is
        // added again.
        rb->velocity_ = FromBt(bs->body->getLinearVelocity());
        rb->angularVelocity_ = FromBt(bs->body->getAngularVelocity());
        m.RemoveBodyFromWorld(*bs);
        for (ColliderState* r : bs->riders)
            if (r->object) r->object->setIgnoreCollisionCheck(bs->body.get(), false);
    }
    // Freed children are marked unbuilt, so the next Flush gives them another owner or makes them
    // standalone.
    for (ColliderState* c : bs->children) {
        c->owner = nullptr;
        c->childIndex = -1;
        c->built = false;
    }
    // Loops over a copy, because Detach erases the rider from bs->riders.
    for (ColliderState* r : std::vector<ColliderState*>(bs->riders)) {
        m.Detach(*r);
        r->built = false;
    }
    for (WheelCollider* w : bs->wheels) w->body_ = nullptr;
    rb->state_ = nullptr;
    auto& v = m.bodies;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& up) { return up.get() == bs; }), v.end());
    m.structureDirty = true;
}

void PhysicsWorld::AddCollider(Collider* c) {
    if (c->state_) return;
    auto cs = std::make_unique<ColliderState>();
    cs->world = this;
    cs->collider = c;
    cs->tag.kind = ObjectTag::Kind::Standalone;
    cs->tag.collider = cs.get();
    c->state_ = cs.get();
    impl_->colliders.push_back(std::move(cs));
    impl_->structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    ColliderState* cs = c->state_;
    if (!cs) return;
    // Must come before the state is erased: the Bullet object and the owner's lists still point at
    // it.
    impl_->Detach(*cs);
    c->state_ = nullptr;
    auto& v = impl_->colliders;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& up) { return up.get() == cs; }), v.end());
    impl_->structureDirty = true;
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    if (!c->state_) return;
    c->state_->built = false;
    impl_->structureDirty = true;
}

void PhysicsWorld::AddWheel(WheelCollider* w) {
    if (w->world_) return;
    w->world_ = this;
    impl_->wheels.push_back(w);
    impl_->structureDirty = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider* w) {
    if (w->world_ != this) return;
    if (w->body_ && w->body_->state_) {
        auto& list = w->body_->state_->wheels;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
    }
    w->body_ = nullptr;
    w->world_ = nullptr;
    auto& v = impl_->wheels;
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
}

// ---------------------------------------------------------------- Impl: life

Impl::Impl(PhysicsWorld* s) : self(s) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world =
        std::make_unique<BulletWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get(), this);
    world->setForceUpdateAllAabbs(false);  // static geometry is updated by hand when it moves
    appliedGravity = Physics::gravity();
    world->setGravity(ToBt(appliedGravity));
    filterVersion = Physics::settingsVersion();
}

Impl::~Impl() {
    pairs.clear();
    // Objects leave the Bullet world before they are destroyed, and the back pointers are cleared
    // so that components which outlive this world don't point at freed states.
    for (auto& cs : colliders) {
        if (cs->object) world->removeCollisionObject(cs->object.get());
        cs->collider->state_ = nullptr;
    }
    for (auto& bs : bodies) {
        RemoveBodyFromWorld(*bs);
        bs->rb->state_ = nullptr;
    }
    for (WheelCollider* w : wheels) {
        w->world_ = nullptr;
        w->body_ = nullptr;
    }
    bodies.clear();
    colliders.clear();
}

// ---------------------------------------------------------------- Impl: structure

BodyState* Impl::OwnerFor(const Component* c) const {
    // The climb starts at the component's own object, so the nearest registered Rigidbody wins;
    // one that belongs to another world is passed over.
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        for (auto& comp : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                rb && rb->state_ && rb->state_->world == self)
                return rb->state_;
    }
    return nullptr;
}

void Impl::Flush() {
    // Tested ahead of the dirty flag, since layer rules can change while the structure stays the
    // same.
    if (filterVersion != Physics::settingsVersion()) {
        filterVersion = Physics::settingsVersion();
        Refilter();
    }
    if (!structureDirty) return;
    structureDirty = false;
    for (auto& up : colliders) {
        ColliderState& cs = *up;
        BodyState* want = OwnerFor(cs.collider);
        bool trigger = cs.collider->isTrigger();
        // Settled means one of three things: it has its own collision object, it sits in a body's
        // compound, or it has no shape to place.
        bool placed = cs.object || (cs.owner && cs.childIndex >= 0) || cs.useShape == nullptr;
        if (cs.built && cs.owner == want && cs.builtTrigger == trigger && placed) continue;
        Detach(cs);
        if (!BuildShape(cs)) continue;
        // Bullet's triangle tree shape is meant for static objects and can't give a moving body
        // its inertia. A mesh trigger gets past, since riders add no mass.
        if (want && !trigger && cs.collider->shape() == ColliderShape::Mesh) {
            Log::Warning("mesh collider on \"" + cs.collider->name() +
                         "\" is under a Rigidbody and is ignored");
            cs.useShape = nullptr;
            continue;
        }
        Attach(cs, want);
    }
    AssignWheels();
    // Bodies come last, so one with several changed colliders is rebuilt once, with its full list
    // of children.
    for (auto& bs : bodies)
        if (bs->needsRebuild) RebuildBody(*bs);
}

void Impl::AssignWheels() {
    for (WheelCollider* w : wheels) {
        BodyState* want = OwnerFor(w);
        Rigidbody* rb = want ? want->rb : nullptr;
        if (w->body_ == rb) continue;
        if (w->body_ && w->body_->state_) {
            auto& list = w->body_->state_->wheels;
            list.erase(std::remove(list.begin(), list.end(), w), list.end());
        }
        w->body_ = rb;
        if (want) want->wheels.push_back(w);
    }
}

// Undoes Attach and leaves the collider with no owner, object or index. Only the loss of a solid
// child asks for a rebuild, because riders are not part of the compound.
void Impl::Detach(ColliderState& cs) {
    if (cs.object) {
        world->removeCollisionObject(cs.object.get());
        if (cs.owner && cs.owner->body) cs.object->setIgnoreCollisionCheck(cs.owner->body.get(), false);
        cs.object.reset();
    }
    if (cs.owner) {
        auto& ch = cs.owner->children;
        auto it = std::find(ch.begin(), ch.end(), &cs);
        if (it != ch.end()) {
            ch.erase(it);
            cs.owner->needsRebuild = true;
        }
        auto& rd = cs.owner->riders;
        rd.erase(std::remove(rd.begin(), rd.end(), &cs), rd.end());
        cs.owner = nullptr;
    }
    cs.childIndex = -1;
}

// Sorts colliders three ways: solid ones under a body join its compound, triggers under a body
// become riders with their own object, and those without a body stand alone as static objects.
void Impl::Attach(ColliderState& cs, BodyState* owner) {
    cs.owner = owner;
    if (owner && !cs.collider->isTrigger()) {
        owner->children.push_back(&cs);
        owner->needsRebuild = true;
        return;
    }
    if (owner) owner->riders.push_back(&cs);
    MakeStandalone(cs);
}

void Impl::MakeStandalone(ColliderState& cs) {
    cs.object = std::make_unique<btCollisionObject>();
    btCollisionObject* obj = cs.object.get();
    obj->setCollisionShape(cs.useShape);
    obj->setUserPointer(&cs.tag);
    cs.pose = WorldPose(cs.collider->transform());
    btTransform tr;
    tr.setRotation(ToBt(cs.pose.rotation));
    tr.setOrigin(ToBt(cs.pose.position + cs.pose.rotation * cs.shapeOffset));
    obj->setWorldTransform(tr);
    obj->setInterpolationWorldTransform(tr);
    PhysicMaterial mat = cs.collider->material();
    obj->setFriction(mat.friction);
    obj->setRestitution(mat.bounciness);
    int flags = obj->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    if (cs.collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // These defaults suit static objects, which meet every layer. A rider takes the layer of its
    // own object instead: layer 3 gives group 1 << 3 = 8.
    int group = kStaticBit, mask = kAllLayerBits;
    if (cs.owner) {
        int layer = Physics::ClampLayer(cs.collider->gameObject()->layer);
        group = 1 << layer;
        mask = Physics::CollisionMask(layer) | kStaticBit;
        // Bullet refreshes the bounds of active objects in each step, which riders need as they
        // move; sleeping static ones are skipped.
        obj->setActivationState(DISABLE_DEACTIVATION);
        // If the body doesn't exist yet, RebuildBody enters this pair once it does.
        if (cs.owner->body) obj->setIgnoreCollisionCheck(cs.owner->body.get(), true);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        obj->setActivationState(ISLAND_SLEEPING);
    }
    obj->setCollisionFlags(flags);
    world->addCollisionObject(obj, group, mask);
}

// A compound has one broadphase proxy and so one layer; the first child decides it, and without
// children the body's own object does.
int Impl::BodyLayer(const BodyState& bs) const {
    const GameObject* go =
        bs.children.empty() ? bs.rb->gameObject() : bs.children.front()->collider->gameObject();
    return Physics::ClampLayer(go->layer);
}

void Impl::Refilter() {
    for (auto& bs : bodies) {
        if (!bs->inWorld) continue;
        btBroadphaseProxy* proxy = bs->body->getBroadphaseHandle();
        bs->layer = BodyLayer(*bs);
        proxy->m_collisionFilterGroup = 1 << bs->layer;
        proxy->m_collisionFilterMask = Physics::CollisionMask(bs->layer) | kStaticBit;
        // Bullet makes a new proxy from the group and mask stored in the old one, so they are
        // written first. Its old pairs are dropped and found again under the new rules.
        world->refreshBroadphaseProxy(bs->body.get());
        for (ColliderState* r : bs->riders) {
            if (!r->object) continue;
            int layer = Physics::ClampLayer(r->collider->gameObject()->layer);
            btBroadphaseProxy* rp = r->object->getBroadphaseHandle();
            rp->m_collisionFilterGroup = 1 << layer;
            rp->m_collisionFilterMask = Physics::CollisionMask(layer) | kStaticBit;
            world->refreshBroadphaseProxy(r->object.get());
        }
    }
}

void Impl::AddBodyToWorld(BodyState& bs) {
    // The parked test keeps rebuilds and changed settings from bringing a parked body back; Unpark
    // clears the flag first.
    if (bs.inWorld || !bs.body || bs.parked) return;
    bs.layer = BodyLayer(bs);
    world->addRigidBody(bs.body.get(), 1 << bs.layer, Physics::CollisionMask(bs.layer) | kStaticBit);
    bs.inWorld = true;
}

void Impl::RemoveBodyFromWorld(BodyState& bs) {
    if (!bs.inWorld) return;
    world->removeRigidBody(bs.body.get());
    bs.inWorld = false;
}

// ---------------------------------------------------------------- Impl: poses

Pose physics_detail::WorldPose(const Transform* t) {
    return Pose{t->position(), t->rotation()};
}

// Climbs from t and stops at the ancestor, so t == ancestor gives the identity pose. Without
// rotation, a collider at (1, 0, 0) under a pivot at (0, 2, 0) with scale 3 ends at (3, 2, 0).
Pose physics_detail::RelativePose(const Transform* t, const Transform* ancestor) {
    Pose p{Vector3::zero, Quaternion::identity};
    for (const Transform* c = t; c && c != ancestor; c = c->parent()) {
        // p is in c's local frame; lift it into c's parent frame.
        p.position = c->localPosition() + c->localRotation() * Vector3::Scale(c->localScale(), p.position);
        p.rotation = c->localRotation() * p.rotation;
    }
    p.rotation.Normalize();
    return p;
}

// The inverse of BulletTransform: it takes the rotated com off Bullet's origin. Unrotated, an
// origin at y = 5 with com at y = 1 gives a pose at y = 4.
Pose Impl::BodyPose(const BodyState& bs) const {
    const btTransform& tr = bs.body->getWorldTransform();
    Quaternion r = FromBt(tr.getRotation()).normalized();
    return Pose{FromBt(tr.getOrigin()) - r * bs.com, r};
}

btTransform Impl::BulletTransform(const BodyState& bs, const Pose& p) const {
    btTransform tr;
    tr.setRotation(ToBt(p.rotation));
    tr.setOrigin(ToBt(p.position + p.rotation * bs.com));
    return tr;
}

// Sets both Bullet transforms, so the jump isn't read as velocity, and both step poses, so
// AfterUpdate doesn't blend across it. The body keeps its velocity.
void Impl::Teleport(BodyState& bs, const Pose& p) {
    if (bs.parked && p.position.y >= floorY) Unpark(bs);
    btTransform tr = BulletTransform(bs, p);
    bs.body->setWorldTransform(tr);
    bs.body->setInterpolationWorldTransform(tr);
    bs.stepPose = bs.previousPose = p;
    bs.showingBlend = false;
}

void Impl::WritePose(BodyState& bs, const Pose& p) {
    Transform* t = bs.rb->transform();
    t->SetPosition(p.position);
    t->SetRotation(p.rotation);
    // Read back rather than copied from p: going through a parent can change the last digits, and
    // the difference would look like a move by game code.
    bs.written = WorldPose(t);
}

// ---------------------------------------------------------------- Impl: per step

void Impl::SyncBodies() {
    for (auto& up : bodies) {
        BodyState& bs = *up;
        if (!bs.body) continue;
        Transform* t = bs.rb->transform();
        int layer = BodyLayer(bs);
        if (layer != bs.layer && bs.inWorld) {
            bs.layer = layer;
            btBroadphaseProxy* proxy = bs.body->getBroadphaseHandle();
            proxy->m_collisionFilterGroup = 1 << layer;
            proxy->m_collisionFilterMask = Physics::CollisionMask(layer) | kStaticBit;
            world->refreshBroadphaseProxy(bs.body.get());
        }
        bool shapeMoved = false;
        // Colliders moved relative to the body are shifted inside the compound without a rebuild;
        // its bounds are worked out once, after the last of them.
        for (ColliderState* cs : bs.children) {
            Pose rel = RelativePose(cs->collider->transform(), t);
            if (rel == cs->pose) continue;
            cs->pose = rel;
            bs.compound->updateChildTransform(cs->childIndex, ChildTransform(bs, *cs), false);
            shapeMoved = true;
        }
        if (shapeMoved) bs.compound->recalculateLocalAabb();

        Pose now = WorldPose(t);
        if (now != bs.written) {
            Teleport(bs, now);
            bs.written = now;
        }
        if (bs.hasMovePosition || bs.hasMoveRotation) {
            // A request for only one half keeps the other from stepPose, which already includes a
            // teleport made just above.
            Pose target = bs.stepPose;
            if (bs.hasMovePosition) target.position = bs.movePosition;
            if (bs.hasMoveRotation) target.rotation = bs.moveRotation.normalized();
            // Only the world transform moves here, and Bullet divides the gap to the interpolation
            // transform by the step: 0.1 m in 0.02 s is 5 m/s, which pushes what it touches. A
            // dynamic body is teleported instead.
            if (bs.rb->isKinematic()) {
                bs.body->setWorldTransform(BulletTransform(bs, target));  // velocity follows from the move
            } else {
                Teleport(bs, target);
            }
            bs.hasMovePosition = bs.hasMoveRotation = false;
        }
        // Riders are separate objects that Bullet doesn't carry along with the body, so their
        // transforms and layers are copied over before each step.
        for (ColliderState* r : bs.riders) {
            Pose p = WorldPose(r->collider->transform());
            btTransform tr;
            tr.setRotation(ToBt(p.rotation));
            tr.setOrigin(ToBt(p.position + p.rotation * r->shapeOffset));
            r->object->setWorldTransform(tr);
            int rl = Physics::ClampLayer(r->collider->gameObject()->layer);
            btBroadphaseProxy* rp = r->object->getBroadphaseHandle();
            if (rp && rp->m_collisionFilterGroup != (1 << rl)) {
                rp->m_collisionFilterGroup = 1 << rl;
                rp->m_collisionFilterMask = Physics::CollisionMask(rl) | kStaticBit;
                world->refreshBroadphaseProxy(r->object.get());
            }
        }
    }
}

void Impl::SyncStandalone() {
    for (auto& up : colliders) {
        ColliderState& cs = *up;
        if (!cs.object || cs.owner) continue;
        Transform* t = cs.collider->transform();
        // A cheap first filter; the pose comparison after it spares the bounds update when the
        // flag is set but the pose is the same.
        if (!t->hasChanged) continue;
        Pose p = WorldPose(t);
        if (p == cs.pose) continue;
        cs.pose = p;
        btTransform tr;
        tr.setRotation(ToBt(p.rotation));
        tr.setOrigin(ToBt(p.position + p.rotation * cs.shapeOffset));
        cs.object->setWorldTransform(tr);
        // Sleeping objects are left out of Bullet's own bounds update, so without this call the
        // broadphase would keep the old place.
        world->updateSingleAabb(cs.object.get());
    }
}

namespace {
bool Finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
}  // namespace

void Impl::WriteBack() {
    for (auto& up : bodies) {
        BodyState& bs = *up;
        if (!bs.body) continue;
        btRigidBody* b = bs.body.get();
        // stepPose is only replaced further down, so at this point it still holds the pose from
        // before the failed step.
        if (!Finite(b->getWorldTransform().getOrigin()) || !Finite(b->getLinearVelocity()) ||
            !Finite(b->getAngularVelocity())) {
            Log::Error("physics: body \"" + bs.rb->name() + "\" went non-finite; put back at its last pose");
            Teleport(bs, bs.stepPose);
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            b->clearForces();
        }
        Pose p = BodyPose(bs);
        // The old step pose has to be kept before it is overwritten; AfterUpdate blends between
        // the two.
        bs.previousPose = bs.stepPose;
        bs.stepPose = p;
        // A body at rest leaves its Transform untouched.
        if (p != bs.written) WritePose(bs, p);
    }
}

// ---------------------------------------------------------------- Impl: the floor

void Impl::HandleFallen() {
    // Collected first, because a handler may add or remove bodies and so change the list being
    // walked.
    std::vector<Ref<Rigidbody>> fallen;
    for (auto& up : bodies) {
        BodyState& bs = *up;
        if (bs.body && !bs.parked && !bs.rb->isKinematic() && bs.stepPose.position.y < floorY)
            fallen.emplace_back(bs.rb);
    }
    for (Ref<Rigidbody>& ref : fallen) {
        if (belowFloor && ref) {
            PhysicsWorld::BelowFloorHandler handler = belowFloor;  // it may replace itself
            handler(*ref);
        }
        // Gone, moved out of this world, or put back above the floor by the handler: nothing to do.
        Rigidbody* rb = ref.get();
        if (!rb || !rb->state_ || rb->state_->world != self || !rb->state_->body) continue;
        // A handler that moves only the Transform leaves stepPose below the floor, so the body is
        // parked here; SyncBodies then teleports it in the next step, and Teleport unparks it if
        // it is high enough.
        if (rb->state_->stepPose.position.y < floorY) Park(*rb->state_);
    }
}

// Takes the body out of the Bullet world but keeps it and its settings, so that Unpark can put it
// back without a rebuild.
void Impl::Park(BodyState& bs) {
    Log::Info("physics: body \"" + bs.rb->name() + "\" fell below the floor at " + std::to_string(floorY) +
              " m; parked until it is moved back");
    bs.body->setLinearVelocity(btVector3(0, 0, 0));
    bs.body->setAngularVelocity(btVector3(0, 0, 0));
    bs.body->clearForces();
    RemoveBodyFromWorld(bs);
    bs.parked = true;
}

void Impl::Unpark(BodyState& bs) {
    // Cleared first, since AddBodyToWorld turns parked bodies away.
    bs.parked = false;
    bs.body->clearForces();  // whatever was pushed at it while parked
    AddBodyToWorld(bs);
}

}  // namespace kv

// Ray casts, wheel casts and the continuous sweeps of fast bodies.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace kv::physics_detail {

namespace {

// Answers ray and wheel casts and prepares moving bodies for integration. A cast enters
// RayCallback through rayTest: primitives are tested exactly inside the broadphase filter, meshes
// go on through Bullet to addSingleResult, and both end in Accept, which keeps the nearest hit. On
// the other path BulletWorld::integrateTransforms calls BeforeIntegrate to limit a body's
// velocity, then SweepBody to shorten its predicted move, and only then moves it. Both paths use
// the ObjectTag in the user pointer to get from Bullet objects back to colliders and bodies.
constexpr float kCcdPenetration = 0.02f;  // metres past the time of impact, so the next step sees the contact
// The dot product of unit vectors: head-on is -1 and sliding along a surface is 0, so motion
// within about 17 degrees of the surface is a graze.
constexpr float kCcdFacing = -0.3f;       // hits whose normal faces the motion less than this are grazes

const ObjectTag* TagOf(const btCollisionObject* obj) {
    return static_cast<const ObjectTag*>(obj->getUserPointer());
}

// Exact ray tests against the convex primitives, in the shape's own frame: Bullet's iterative convex
// casts lose millimetres on boxes and miss thin rays against long ones, which makes wheels chatter.
struct PrimitiveHit {
    float t = 2.0f;  // fraction along the ray; > 1 is no hit
    btVector3 normal;
    bool inside = false;
};

// Clips the ray against the three pairs of faces; d is the whole ray, so t is a fraction of it.
// With half extents of 1, o = (-3,0,0) and d = (4,0,0), the x faces give 0.5 and 1, so the hit is
// at 0.5 with normal -x.
PrimitiveHit RayBox(const btVector3& o, const btVector3& d, const btVector3& half) {
    PrimitiveHit h;
    // An origin exactly on a face counts as inside; the caller decides what that means.
    if (std::fabs(o.x()) <= half.x() && std::fabs(o.y()) <= half.y() && std::fabs(o.z()) <= half.z()) {
        h.inside = true;
        return h;
    }
    float tmin = 0.0f, tmax = 1.0f;
    int axis = -1;
    float sign = 1.0f;
    for (int k = 0; k < 3; ++k) {
        // Parallel to this pair of faces: dividing would blow up, and the ray can only hit if it
        // already runs between them.
        if (std::fabs(d[k]) < 1e-12f) {
            if (o[k] < -half[k] || o[k] > half[k]) return h;
            continue;
        }
        float t1 = (-half[k] - o[k]) / d[k], t2 = (half[k] - o[k]) / d[k];
        float s = -1.0f;  // entering through the negative face
        // A ray going down the axis meets the positive face first, so the entry and the sign of
        // the normal change over.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        // The box is entered at the latest of the three entries, and that axis gives the normal.
        if (t1 > tmin) {
            tmin = t1;
            axis = k;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        // Also drops boxes out of reach, since the range starts as 0 to 1: one past the end has
        // tmin above 1, one behind has tmax below 0.
        if (tmin > tmax) return h;
    }
    // No face was crossed after the start, so there is none to take a normal from.
    if (axis < 0) return h;
    h.t = tmin;
    h.normal.setZero();
    h.normal[axis] = sign;
    return h;
}

// Solves |o + t·d| = r for the nearer root, with b as half the usual linear term. For r = 1, o =
// (-3,0,0) and d = (4,0,0): a = 16, b = -12, c = 8, the discriminant is 16 and t = (12 - 4) / 16 =
// 0.5.
PrimitiveHit RaySphere(const btVector3& o, const btVector3& d, float r) {
    PrimitiveHit h;
    float c = o.dot(o) - r * r;
    if (c <= 0.0f) {
        h.inside = true;
        return h;
    }
    float a = d.dot(d), b = o.dot(d);
    float disc = b * b - a * c;
    // A zero-length ray, a line that passes the sphere by, or a ray heading away from it; this
    // must come before the root and the division.
    if (a <= 0.0f || disc < 0.0f || b > 0.0f) return h;
    float t = (-b - std::sqrt(disc)) / a;
    if (t < 0.0f || t > 1.0f) return h;
    h.t = t;
    h.normal = (o + d * t).normalized();
    return h;
}

// Tests a cylinder side and two end spheres and keeps the smallest t. halfHeight is that of the
// cylinder part only, without the rounded ends.
PrimitiveHit RayCapsule(const btVector3& o, const btVector3& d, int up, float r, float halfHeight) {
    PrimitiveHit best;
    // The point of the inner segment nearest to the origin; within r of it means inside the
    // capsule.
    float along = std::clamp(o[up], -halfHeight, halfHeight);
    btVector3 axisPoint(0, 0, 0);
    axisPoint[up] = along;
    if ((o - axisPoint).length2() <= r * r) {
        best.inside = true;
        return best;
    }
    // The side: a cylinder about the axis.
    btVector3 op = o, dp = d;
    // Without the axis component the side becomes a circle in a plane, solved as in RaySphere.
    op[up] = 0.0f;
    dp[up] = 0.0f;
    float a = dp.dot(dp), b = op.dot(dp), c = op.dot(op) - r * r;
    float disc = b * b - a * c;
    // A ray along the axis has a near 0 and never crosses the side, so only the end spheres can be
    // hit.
    if (a > 1e-12f && disc >= 0.0f) {
        float t = (-b - std::sqrt(disc)) / a;
        float y = o[up] + d[up] * t;
        // Beyond the cylinder part the endless side is not real surface; the end spheres answer
        // there.
        if (t >= 0.0f && t <= 1.0f && y >= -halfHeight && y <= halfHeight) {
            best.t = t;
            best.normal = (op + dp * t).normalized();
        }
    }
    for (float end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[up] = end;
        PrimitiveHit cap = RaySphere(o - centre, d, r);
        if (cap.t < best.t) best = cap;
    }
    return best;
}

PrimitiveHit RayPrimitive(const btCollisionShape* shape, const btVector3& o, const btVector3& d) {
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            // Bullet stores box extents shrunk by the collision margin, so the margin is added
            // back to get the real surface.
            return RayBox(o, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
        case SPHERE_SHAPE_PROXYTYPE:
            return RaySphere(o, d, static_cast<const btSphereShape*>(shape)->getRadius());
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            return RayCapsule(o, d, cap->getUpAxis(), cap->getRadius(), cap->getHalfHeight());
        }
        default:
            // Any other shape returns t = 2, which TestPrimitive drops as a miss.
            return {};
    }
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    const Impl* impl = nullptr;
    btVector3 from, to;
    int layerMask = Physics::AllLayers;
    bool hitTriggers = false;
    bool checkLayers = true;  // ray casts filter by the collider's layer; wheel casts by the matrix
    bool skipInside = true;   // ray casts skip colliders containing the origin; wheel casts hit them at 0
    const btCollisionObject* exclude = nullptr;
    // Mutable because needsCollision is const in Bullet, yet the primitive hits are recorded from
    // inside it.
    mutable Impl::CastResult best;

    // More than a filter: it runs the primitive tests itself and returns false so that Bullet does
    // not test the object again. Only meshes return true.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (obj == exclude || !obj->getUserPointer()) return false;
        if (!hitTriggers && !obj->hasContactResponse()) return false;
        const btCollisionShape* shape = obj->getCollisionShape();
        if (shape->isConcave()) return true;  // meshes: Bullet's tree walk, exact per triangle
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            // The child index is passed along because ColliderOf uses it to pick the collider
            // within the body.
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                TestPrimitive(obj, obj->getWorldTransform() * compound->getChildTransform(i),
                              compound->getChildShape(i), i);
        } else {
            TestPrimitive(obj, obj->getWorldTransform(), shape, -1);
        }
        return false;
    }

    void TestPrimitive(const btCollisionObject* obj, const btTransform& tr, const btCollisionShape* shape,
                       int child) const {
        // A rigid transform keeps ratios along the ray, so the fraction found in the shape's frame
        // holds in the world too.
        btTransform inv = tr.inverse();
        btVector3 o = inv * from;
        PrimitiveHit h = RayPrimitive(shape, o, inv * to - o);
        if (h.inside) {
            if (skipInside) return;
            h.t = 0.0f;
            // There is no surface to take a normal from, so it points back along the ray, turned
            // into the local frame because the Accept call below turns it to world again.
            h.normal = tr.getBasis().transpose() * (from - to).normalized();
        }
        if (h.t > 1.0f) return;
        Accept(obj, child, h.t, tr.getBasis() * h.normal);
    }

    // part is a child index for bodies and a triangle index for meshes. Returns false, leaving
    // best untouched, when the hit is no nearer or its collider is filtered out.
    bool Accept(const btCollisionObject* obj, int part, float fraction, const btVector3& normal) const {
        // best.fraction starts at 1, so the hit flag is needed to let a first hit at exactly the
        // ray's end through. On a tie the earlier hit stays.
        if (fraction >= best.fraction && best.hit) return false;
        Collider* c = impl->ColliderOf(obj, part);
        if (!c) return false;
        if (checkLayers && !(layerMask & (1 << Physics::ClampLayer(c->gameObject()->layer)))) return false;
        const ObjectTag* tag = TagOf(obj);
        best.hit = true;
        best.fraction = fraction;
        best.point = FromBt(from.lerp(to, fraction));
        best.normal = FromBt(normal.normalized());
        best.collider = c;
        // A trigger that rides on a body has its own object, so its body is found through the
        // collider's owner; without an owner this is null.
        best.body =
            tag->kind == ObjectTag::Kind::Body ? tag->body : (tag->collider ? tag->collider->owner : nullptr);
        best.triangle =
            tag->kind == ObjectTag::Kind::Standalone && obj->getCollisionShape()->isConcave() ? part : -1;
        return true;
    }

    // Meshes report here, one triangle at a time.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btCollisionObject* obj = r.m_collisionObject;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : obj->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A refused triangle leaves the closest fraction alone, so Bullet goes on to offer those
        // behind it. Primitive hits do not lower that fraction either; Accept compares with them
        // through best.
        if (Accept(obj, part, r.m_hitFraction, n)) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = obj;
        }
        return m_closestHitFraction;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* me = nullptr;
    btVector3 direction;
    btVector3 normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The sweep starts inside the body's own shapes, so the body must be left out, and
        // triggers must not stop anything.
        return obj != me && obj->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning the old fraction ignores this hit and lets the sweep go on. A body rolling
        // fast over a flat floor has a dot product near 0 and would otherwise be held back at each
        // step.
        if (n.dot(direction) > kCcdFacing) return m_closestHitFraction;  // sliding along, not into
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
        }
        return m_closestHitFraction;
    }
};

}  // namespace

Collider* Impl::ColliderOf(const btCollisionObject* obj, int childIndex) const {
    const ObjectTag* tag = TagOf(obj);
    if (!tag) return nullptr;
    // The index is ignored here: a standalone object stands for one collider, and for a mesh the
    // index is a triangle.
    if (tag->kind == ObjectTag::Kind::Standalone) return tag->collider ? tag->collider->collider : nullptr;
    const BodyState* bs = tag->body;
    if (!bs || bs->children.empty()) return nullptr;
    // An index that names no child, such as -1, falls back to the first collider.
    if (childIndex < 0 || childIndex >= static_cast<int>(bs->children.size())) childIndex = 0;
    return bs->children[static_cast<size_t>(childIndex)]->collider;
}

Impl::CastResult Impl::RayCast(const Vector3& from, const Vector3& to, int layerMask,
                               bool hitTriggers) const {
    RayCallback cb;
    cb.impl = this;
    cb.from = ToBt(from);
    cb.to = ToBt(to);
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    // All bits set, so the broadphase groups do not narrow the cast; Accept filters by the layer
    // of the collider's object instead.
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = -1;
    world->rayTest(cb.from, cb.to, cb);
    return cb.best;
}

Impl::CastResult Impl::WheelCast(const Vector3& from, const Vector3& to, int wheelLayer,
                                 const BodyState* own) const {
    RayCallback cb;
    cb.impl = this;
    cb.from = ToBt(from);
    cb.to = ToBt(to);
    cb.checkLayers = false;
    cb.skipInside = false;
    // The wheel's ray starts at its own vehicle, whose colliders must not count as ground.
    cb.exclude = own && own->body ? own->body.get() : nullptr;
    int layer = Physics::ClampLayer(wheelLayer);
    cb.m_collisionFilterGroup = 1 << layer;
    // Static geometry has its own bit rather than a layer bit, so it must be added or wheels would
    // fall through the ground. Triggers stay out because hitTriggers keeps its default.
    cb.m_collisionFilterMask = Physics::CollisionMask(layer) | kStaticBit;
    world->rayTest(cb.from, cb.to, cb);
    return cb.best;
}

// Applies limits to the velocity that the prediction is about to use, so it has to run before
// predictIntegratedTransform.
void Impl::BeforeIntegrate(btRigidBody* body) const {
    const ObjectTag* tag = TagOf(body);
    if (!tag || !tag->body) return;
    const Rigidbody* rb = tag->body->rb;
    btVector3 w = body->getAngularVelocity();
    const btMatrix3x3& basis = body->getWorldTransform().getBasis();
    RigidbodyConstraints c = rb->constraints();
    const RigidbodyConstraints axes[3] = {RigidbodyConstraints::FreezeRotationX,
                                          RigidbodyConstraints::FreezeRotationY,
                                          RigidbodyConstraints::FreezeRotationZ};
    for (int i = 0; i < 3; ++i) {
        if (!HasConstraint(c, axes[i])) continue;
        // Column i is the body's own axis i in world space; taking away the spin along it freezes
        // that local axis, however the body is turned.
        btVector3 axis = basis.getColumn(i);
        w -= axis * w.dot(axis);
    }
    if (HasConstraint(c, RigidbodyConstraints::FreezeRotation)) w.setZero();
    float cap = std::max(0.0f, rb->maxAngularVelocity());
    float speed = w.length();
    // Scales the whole vector, so the axis of spin stays the same: a cap of 7 halves a speed of
    // 14. A negative cap is treated as 0 and stops the spin.
    if (speed > cap && speed > 0.0f) w *= cap / speed;
    body->setAngularVelocity(w);
    body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
}

// Shortens only the translation in predicted; its rotation is left as it was. Bodies not set to
// Continuous, without colliders or moving no more than ccdThreshold this step are left alone.
void Impl::SweepBody(btRigidBody* body, btTransform& predicted) const {
    const ObjectTag* tag = TagOf(body);
    if (!tag || !tag->body) return;
    const BodyState& bs = *tag->body;
    if (bs.rb->collisionDetectionMode() != CollisionDetectionMode::Continuous || bs.children.empty()) return;
    btVector3 from = body->getWorldTransform().getOrigin();
    btVector3 motion = predicted.getOrigin() - from;
    float length = motion.length();
    if (length <= bs.ccdThreshold) return;
    btVector3 dir = motion / length;
    float best = 1.0f;
    for (const ColliderState* cs : bs.children) {
        if (!cs->useShape || !cs->useShape->isConvex()) continue;
        btTransform start = body->getWorldTransform() * bs.compound->getChildTransform(cs->childIndex);
        btTransform end = start;
        // Each child is swept by the body's motion with its starting rotation, so the fractions of
        // all children measure the same move and can be compared.
        end.setOrigin(start.getOrigin() + motion);
        SweepCallback cb;
        cb.me = body;
        cb.direction = dir;
        cb.m_collisionFilterGroup = body->getBroadphaseHandle()->m_collisionFilterGroup;
        // Only static geometry stops the sweep; other moving bodies are not considered.
        cb.m_collisionFilterMask = kStaticBit;
        world->convexSweepTest(static_cast<const btConvexShape*>(cs->useShape), start, end, cb, 0.0f);
        if (cb.hasHit()) best = std::min(best, cb.m_closestHitFraction);
    }
    if (best >= 1.0f) return;
    // A 2 m move that hits at 0.25 is cut to 0.5 + 0.02 = 0.52 m. The min keeps the extra depth
    // from carrying the body past its predicted position.
    float travel = std::min(length, best * length + kCcdPenetration);
    predicted.setOrigin(from + dir * travel);
}

// Replaces Bullet's own version and does not call it, so whatever must happen to a body at
// integration has to be done in this loop.
void BulletWorld::integrateTransforms(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.0f);
        // Sleeping bodies stay put, and kinematic ones are not moved by their velocity here.
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        owner_->BeforeIntegrate(body);
        btTransform predicted;
        body->predictIntegratedTransform(timeStep, predicted);
        owner_->SweepBody(body, predicted);
        body->proceedToTransform(predicted);
    }
}

}  // namespace kv::physics_detail

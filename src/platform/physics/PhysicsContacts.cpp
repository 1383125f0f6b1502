// Trigger and collision reports: which collider pairs touch after a step, compared with the step
// before, handed to the behaviours of both sides.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace kv::physics_detail {

namespace {

// Turns Bullet's contact manifolds into enter, stay and exit calls on behaviours. ReportContacts
// merges manifold points into one Touch per collider pair, compares the touches with the records
// kept in pairs from earlier calls, and queues one event for each side. Dispatch runs last, once
// the manifolds and pairs are no longer being walked, because the callbacks may change the world.
// Queued events hold Ref handles, which are checked again at delivery.
constexpr float kTouchDistance = 0.01f;  // metres: closer than this counts as touching

enum class EventKind { Enter, Stay, Exit };

struct Touch {
    Collider* a = nullptr;  // lower instance id
    Collider* b = nullptr;
    BodyState* bodyA = nullptr;
    BodyState* bodyB = nullptr;
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // as seen from a
    Vector3 impulse;                     // on a
};

struct PendingEvent {
    EventKind kind;
    bool trigger;
    Ref<Collider> self, other;
    Collision collision;  // collisions only
};

// Null for standalone objects, static geometry and triggers alike; PreStepVelocity then counts
// that side as not moving.
BodyState* BodyOfObject(const btCollisionObject* obj) {
    auto* tag = static_cast<const ObjectTag*>(obj->getUserPointer());
    if (!tag) return nullptr;
    return tag->kind == ObjectTag::Kind::Body ? tag->body : nullptr;
}

Vector3 PreStepVelocity(const BodyState* bs) {
    return bs ? bs->preStepVelocity : Vector3::zero;
}

// Builds the report as one side sees it. With a moving at (3,0,0) into a resting b, a is told
// (-3,0,0) and b is told (3,0,0): the other's velocity minus its own. Contacts are stored from a's
// side, so b's copy needs its normals and colliders flipped.
Collision ViewFrom(const Touch& t, bool fromA) {
    Collision c;
    c.collider = fromA ? t.b : t.a;
    c.rigidbody = c.collider->attachedRigidbody();
    Vector3 va = PreStepVelocity(t.bodyA), vb = PreStepVelocity(t.bodyB);
    c.relativeVelocity = fromA ? vb - va : va - vb;
    c.impulse = fromA ? t.impulse : -t.impulse;
    c.contacts = t.contacts;
    for (ContactPoint& p : c.contacts) {
        if (!fromA) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
    }
    return c;
}

template <class Fn>
void ForEachTarget(Collider* self, Fn&& fn) {
    GameObject* own = self->gameObject();
    Rigidbody* rb = self->attachedRigidbody();
    GameObject* bodyObject = rb ? rb->gameObject() : nullptr;
    // A collider on the body's own object would otherwise be visited twice, and each behaviour
    // there called twice.
    GameObject* targets[2] = {own, bodyObject != own ? bodyObject : nullptr};
    for (GameObject* go : targets) {
        if (!go) continue;
        // Walks by index and reads the size again each time, since a callback may add components
        // and an iterator would not survive that.
        for (size_t i = 0; i < go->components().size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go->components()[i].get());
            if (b && b->isActiveAndEnabled()) fn(b);
        }
    }
}

void Dispatch(std::vector<PendingEvent>& events) {
    for (PendingEvent& e : events) {
        Collider* self = e.self.get();
        Collider* other = e.other.get();
        if (!self || !other) continue;
        ForEachTarget(self, [&](Behaviour* b) {
            // Tested before each behaviour, not just once per event, because the callback before
            // it may have destroyed either collider.
            if (!e.self || !e.other) return;
            if (e.trigger) {
                if (e.kind == EventKind::Enter) b->OnTriggerEnter(other);
                if (e.kind == EventKind::Stay) b->OnTriggerStay(other);
                if (e.kind == EventKind::Exit) b->OnTriggerExit(other);
            } else {
                if (e.kind == EventKind::Enter) b->OnCollisionEnter(e.collision);
                if (e.kind == EventKind::Stay) b->OnCollisionStay(e.collision);
                if (e.kind == EventKind::Exit) b->OnCollisionExit(e.collision);
            }
        });
    }
}

}  // namespace

// The step counter must have advanced since the last call: a record stamped with the current step
// counts as still touching, so its exit would not be seen.
void Impl::ReportContacts() {
    std::unordered_map<PairKey, Touch, PairKeyHash> touches;
    int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        // Bullet keeps a manifold while the bounds overlap, even when the shapes have no contact
        // point.
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // A gap of 0.004 m still counts as touching between solids, but a trigger needs real
            // overlap, so it does not fire there.
            if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Sorting by id gives one key whichever order Bullet lists the objects: ids 12 and 7
            // give (7, 12) both ways. The trigger flag is in the key too, so a pair that changes
            // from solid to trigger ends one record and starts another.
            bool swap = c1->GetInstanceID() < c0->GetInstanceID();
            PairKey key{swap ? c1->GetInstanceID() : c0->GetInstanceID(),
                        swap ? c0->GetInstanceID() : c1->GetInstanceID(), trigger};
            // Further points and manifolds of the same pair land in the same Touch; its sides are
            // filled in by the first point only.
            Touch& t = touches[key];
            if (!t.a) {
                t.a = swap ? c1 : c0;
                t.b = swap ? c0 : c1;
                t.bodyA = BodyOfObject(swap ? o1 : o0);
                t.bodyB = BodyOfObject(swap ? o0 : o1);
                t.trigger = trigger;
            }
            if (trigger) continue;
            // normalWorldOnB points from o1 towards o0.
            Vector3 n0 = FromBt(pt.m_normalWorldOnB);
            // Has to point towards a. When swapped, a is the collider on o1, so the normal is
            // reversed.
            Vector3 na = swap ? -n0 : n0;
            ContactPoint cp;
            cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = na;
            cp.separation = pt.getDistance();
            cp.thisCollider = t.a;
            cp.otherCollider = t.b;
            t.contacts.push_back(cp);
            // Sums the normal impulses only; friction is not included.
            t.impulse += na * pt.getAppliedImpulse();
        }
    }

    std::vector<PendingEvent> events;
    auto emit = [&](EventKind kind, const Touch* t, Collider* a, Collider* b, bool trigger) {
        PendingEvent ea{kind, trigger, Ref<Collider>(a), Ref<Collider>(b), {}};
        PendingEvent eb{kind, trigger, Ref<Collider>(b), Ref<Collider>(a), {}};
        if (!trigger) {
            if (t) {
                ea.collision = ViewFrom(*t, true);
                eb.collision = ViewFrom(*t, false);
            } else {
                // An exit has no Touch left to describe, so only the other collider and its body
                // are filled in.
                ea.collision.collider = b;
                ea.collision.rigidbody = b->attachedRigidbody();
                eb.collision.collider = a;
                eb.collision.rigidbody = a->attachedRigidbody();
            }
        }
        events.push_back(std::move(ea));
        events.push_back(std::move(eb));
    };
    for (auto& [key, t] : touches) {
        auto it = pairs.find(key);
        if (it == pairs.end()) {
            auto rec = std::make_unique<PairRecord>();
            rec->a = t.a;
            rec->b = t.b;
            rec->step = steps;
            pairs.emplace(key, std::move(rec));
            emit(EventKind::Enter, &t, t.a, t.b, t.trigger);
        } else {
            // The fresh stamp keeps this record out of the exit loop below.
            it->second->step = steps;
            emit(EventKind::Stay, &t, t.a, t.b, t.trigger);
        }
    }
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second->step == steps) {
            ++it;
            continue;
        }
        Collider* a = it->second->a.get();
        Collider* b = it->second->b.get();
        // A side that left the world (disabled, destroyed) ends the pair without a report.
        if (a && b && a->state_ && b->state_) emit(EventKind::Exit, nullptr, a, b, it->first.trigger);
        // Erased whether or not an exit was queued, so the next touch of this pair is an Enter
        // again.
        it = pairs.erase(it);
    }
    Dispatch(events);
}

}  // namespace kv::physics_detail

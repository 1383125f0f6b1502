/*
 * Builds game objects, keeps their active state in step with their parents, and copies whole
 * hierarchies. Object creation, queries, liveness and destruction go through the current World.
 * Instantiate opens a build scope, lets CopyTree duplicate the nodes while recording old and new
 * objects in a CloneContext, then remaps references and places the copy before the scope closes.
 */
#include "platform/core/GameObject.h"

#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace kv {

GameObject::GameObject(std::string n) : name(std::move(n)) {
    auto t = std::make_unique<Transform>();
    // The Transform is wired up by hand instead of through Attach, so constructing an object
    // doesn't notify the World. It becomes the first component, which the destructor's order
    // relies on.
    t->gameObject_ = this;
    t->cloner_ = [](const Component& src) -> std::unique_ptr<Component> {
        return std::make_unique<Transform>(static_cast<const Transform&>(src));
    };
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order so that the Transform outlives the others.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return World::Current()->CreateObject(name, parent);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    // The owner and the list entry are set before the World is told, so anything it runs can
    // already reach the object and find the component.
    c->gameObject_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (World* w = World::Current()) w->OnComponentAttached(raw);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* p = transform_->parent();
    // Reads the parent's stored flag, so a parent has to be updated before its children; the
    // recursion below goes down in that order.
    activeInHierarchy_ = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    if (World* w = World::Current()) w->RefreshLiveness(this);
    if (transform_->children_.empty()) return;
    // A copy: the callbacks may move children in or out meanwhile.
    const std::vector<Transform*> children = transform_->children_;
    for (Transform* child : children)
        if (child->parent() == transform_ && child->Handle()->ptr) child->gameObject()->RefreshActiveInHierarchy();
}

GameObject* GameObject::Find(const std::string& nameOrPath) { return World::Current()->Find(nameOrPath); }

GameObject* GameObject::FindWithTag(const std::string& t) {
    GameObject* found = nullptr;
    World::Current()->ForEachObject([&](GameObject* go) {
        // The walk can't stop early, so the test on found keeps the first match from being
        // replaced by later ones.
        if (!found && go->activeInHierarchy() && go->tag == t) found = go;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& t) {
    std::vector<GameObject*> out;
    World::Current()->ForEachObject([&](GameObject* go) {
        if (go->activeInHierarchy() && go->tag == t) out.push_back(go);
    });
    return out;
}

// ---- copies ----

namespace {

// Copies one node, then its children by recursion. The map gets an entry for the object, its
// Transform and each copied component, since a reference may point at any of them. Objects and
// components already marked for destruction are left out.
GameObject* CopyTree(World& w, const GameObject* src, Transform* parent, CloneContext& ctx) {
    GameObject* dst = w.CreateObject(src->name, parent);
    ctx.map[src->Handle().get()] = dst;
    dst->tag = src->tag;
    dst->layer = src->layer;
    dst->SetActive(src->activeSelf());
    Transform* st = src->transform();
    Transform* dt = dst->transform();
    ctx.map[st->Handle().get()] = dt;
    dt->SetLocalPosition(st->localPosition());
    dt->SetLocalRotation(st->localRotation());
    dt->SetLocalScale(st->localScale());
    for (auto& c : src->components()) {
        // The new object already has its own Transform, filled in above; cloning this one would
        // add a second.
        if (c.get() == st || c->IsDestroyRequested()) continue;
        const ComponentCloner cloner = c->cloner();
        // AddComponent sets a cloner only for copy-constructible types. Others are logged and
        // skipped, and the rest of the tree is still copied.
        if (!cloner) {
            Log::Error(std::string("Instantiate: a component cannot be copied: ") + c->TypeName());
            continue;
        }
        std::unique_ptr<Component> copy = cloner(*c);
        // Recorded before the move below, which empties the pointer.
        ctx.map[c->Handle().get()] = copy.get();
        dst->Attach(std::move(copy));
    }
    for (Transform* child : st->children()) {
        if (!child->gameObject()->IsDestroyRequested()) CopyTree(w, child->gameObject(), dt, ctx);
    }
    return dst;
}

}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) return nullptr;
    World& w = *World::Current();
    GameObject* copy = nullptr;
    {
        World::BuildScope scope(w);
        CloneContext ctx;
        // The previous context is put back after copying, so an Instantiate nested within another
        // copy doesn't lose the outer one.
        CloneContext* outer = CloneContext::current;
        CloneContext::current = &ctx;
        copy = CopyTree(w, original, parent, ctx);
        CloneContext::current = outer;
        // Needs the finished map: a component may refer to an object that was copied after it.
        ctx.Remap();
        copy->name = original->name + "(Clone)";
        // Without this the copy keeps the original's local values, now read relative to the new
        // parent.
        if (worldPositionStays && parent) {
            copy->transform()->SetPosition(original->transform()->position());
            copy->transform()->SetRotation(original->transform()->rotation());
        }
    }
    return copy;
}

GameObject* Instantiate(const GameObject* original) {
    if (!original) return nullptr;
    // Placed where the original is before anything of it wakes.
    World::BuildScope scope(*World::Current());
    // CopyTree copies local values, but this copy has no parent, so the world pose is set again.
    // With a plain parent at x = 10 and the original at local x = 2, the copy starts at 2 and is
    // moved to 12.
    GameObject* copy = Instantiate(original, nullptr, false);
    copy->transform()->SetPosition(original->transform()->position());
    copy->transform()->SetRotation(original->transform()->rotation());
    return copy;
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!original) return nullptr;
    World& w = *World::Current();
    GameObject* copy = nullptr;
    {
        // Place the copy before anything of it wakes up.
        World::BuildScope scope(w);
        copy = Instantiate(original, parent, false);
        // Position and rotation are world values, even when a parent is given.
        copy->transform()->SetPosition(position);
        copy->transform()->SetRotation(rotation);
    }
    return copy;
}

void Destroy(Object* object, float delaySeconds) {
    // Null is ignored, so callers needn't check first.
    if (object) World::Current()->RequestDestroy(object, delaySeconds);
}

void DestroyImmediate(Object* object) {
    if (object) World::Current()->DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (object) World::Current()->MarkPersistent(object);
}

}  // namespace kv

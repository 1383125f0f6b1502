#include "platform/core/World.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Log.h"

namespace kv {

namespace {
World* g_current = nullptr;
}

World::World() : active_(std::make_unique<Scene>("Untitled", -1)) {
    previous_ = g_current;
    g_current = this;
}

World::~World() {
    g_current = this;
    std::vector<GameObject*> all;
    ForEachObject([&](GameObject* go) { all.push_back(go); });
    for (GameObject* go : all)
        if (!go->transform()->parent()) RequestDestroy(go, 0.0f);
    ProcessDestroys();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    invokes_.clear();
    active_.reset();
    subsystems_.clear();
    g_current = previous_;
}

World* World::Current() { return g_current; }
void World::MakeCurrent() { g_current = this; }

// ---------------------------------------------------------------- the frame

void World::Frame(float frameSeconds) {
    MakeCurrent();
    AdvanceClocks(frameSeconds);
    for (auto& s : subsystems_) s->BeginFrame();
    FixedSteps();
    StartPhase();
    RunBehaviours(updateList_, &Behaviour::Update);
    RunInvokes();
    RunRoutines(false);
    for (auto& s : subsystems_) s->AfterUpdate();
    RunBehaviours(lateList_, &Behaviour::LateUpdate);
    for (auto& s : subsystems_) s->Render();
    RunRoutines(true);
    ProcessDestroys();
    for (auto& s : subsystems_) s->EndFrame();
    ProcessSceneSwitch();
}

void World::RunFor(float seconds, float frameSeconds) {
    double end = time.realtime + seconds - 1e-9;
    while (time.realtime < end && !quitRequested) Frame(frameSeconds);
}

bool World::RunUntil(const std::function<bool()>& pred, float maxSeconds, float frameSeconds) {
    double end = time.realtime + maxSeconds;
    while (!pred()) {
        if (time.realtime >= end || quitRequested) return pred();
        Frame(frameSeconds);
    }
    return true;
}

void World::AdvanceClocks(float frameSeconds) {
    if (!(frameSeconds >= 0.0f)) frameSeconds = 0.0f;  // also catches NaN
    float dt = std::min(frameSeconds, Time::kMaximumDeltaTime);
    time.frameCount++;
    time.unscaledDeltaTime = dt;
    time.deltaTime = dt * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += dt;
    time.realtime += frameSeconds;
}

void World::FixedSteps() {
    time.fixedAccumulator += time.deltaTime;
    int steps = 0;
    const double step = Time::kFixedStep;
    while (time.fixedAccumulator >= step - 1e-7 && steps < Time::kMaxFixedStepsPerFrame) {
        time.fixedAccumulator -= step;
        time.fixedTime += step;
        time.inFixedStep = true;
        RunBehaviours(fixedList_, &Behaviour::FixedUpdate);
        for (auto& s : subsystems_) s->FixedStep(Time::kFixedStep);
        time.inFixedStep = false;
        ++steps;
    }
    if (steps == Time::kMaxFixedStepsPerFrame) time.fixedAccumulator = std::min(time.fixedAccumulator, step);
}

void World::StartPhase() {
    std::vector<Behaviour*> queue;
    queue.swap(startQueue_);
    for (Behaviour* b : queue) {
        if (!b) continue;
        b->startQueued_ = false;
        if (b->started_ || !b->live_) continue;  // disabled before its Start: queued again when enabled
        b->started_ = true;
        b->Start();
    }
}

void World::RunBehaviours(std::vector<Behaviour*>& list, void (Behaviour::*cb)()) {
    // Index loop: behaviours added meanwhile are appended and wait for their Start.
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (b && b->live_ && b->started_ && !b->destroyRequested_) (b->*cb)();
    }
}

// ---------------------------------------------------------------- lifecycle

void World::OnComponentAttached(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->callbacks_ & Behaviour::kUpdate) updateList_.push_back(b);
        if (b->callbacks_ & Behaviour::kFixedUpdate) fixedList_.push_back(b);
        if (b->callbacks_ & Behaviour::kLateUpdate) lateList_.push_back(b);
    }
    if (buildDepth_ > 0) {
        c->deferred_ = true;
        pendingAwake_.push_back(c);
        return;
    }
    RefreshLiveness(c->gameObject_);
}

void World::EndBuild() {
    if (--buildDepth_ > 0) return;
    std::vector<Component*> pending;
    pending.swap(pendingAwake_);
    for (Component* c : pending) {
        if (!c) continue;
        c->deferred_ = false;
    }
    // Wake in creation order; each object is refreshed once all its components are undeferred.
    for (Component* c : pending) {
        if (!c || !c->gameObject_) continue;
        GameObject* go = c->gameObject_;
        bool want = go->activeInHierarchy() && !c->destroyRequested_;
        if (want && !c->awakened_) Awaken(c);
        SetLive(c, go->activeInHierarchy() && c->enabled_ && c->awakened_ && !c->destroyRequested_);
    }
}

void World::Awaken(Component* c) {
    c->awakened_ = true;
    c->Awake();
}

void World::RefreshLiveness(GameObject* go) {
    if (!go) return;
    auto& comps = go->components_;
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->deferred_ || c == go->transform_) continue;
        bool active = go->activeInHierarchy() && !c->destroyRequested_;
        if (active && !c->awakened_) Awaken(c);
        SetLive(c, go->activeInHierarchy() && c->enabled_ && c->awakened_ && !c->destroyRequested_);
    }
}

void World::SetLive(Component* c, bool live) {
    if (c->live_ == live) return;
    c->live_ = live;
    if (live) {
        c->OnEnable();
        auto* b = dynamic_cast<Behaviour*>(c);
        if (b && !b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            startQueue_.push_back(b);
        }
    } else {
        c->OnDisable();
    }
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(const std::string& name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject()->scene_ : active_.get();
    auto go = std::make_unique<GameObject>(name);
    GameObject* raw = go.get();
    raw->scene_ = scene;
    scene->objects_.push_back(std::move(go));
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

void World::ForEachObject(const std::function<void(GameObject*)>& fn) const {
    for (const Scene* s : {static_cast<const Scene*>(active_.get()), static_cast<const Scene*>(&persistent_)}) {
        if (!s) continue;
        for (size_t i = 0; i < s->objects_.size(); ++i) fn(s->objects_[i].get());
    }
}

GameObject* World::Find(const std::string& nameOrPath, bool includeInactive) const {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t slash = nameOrPath.find('/', start);
        parts.push_back(nameOrPath.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    GameObject* found = nullptr;
    ForEachObject([&](GameObject* go) {
        if (found || go->destroyRequested_ || go->name != parts.back()) return;
        if (!includeInactive && !go->activeInHierarchy()) return;
        Transform* t = go->transform();
        for (size_t i = parts.size() - 1; i-- > 0;) {
            t = t->parent();
            if (!t || t->gameObject()->name != parts[i]) return;
        }
        found = go;
    });
    return found;
}

void World::RequestDestroy(Object* object, float delaySeconds) {
    if (!object || object->destroyRequested_) return;
    if (delaySeconds > 0.0f) {
        delayedDestroys_.push_back({object->Handle(), time.time + delaySeconds});
        return;
    }
    object->destroyRequested_ = true;
    destroyQueue_.push_back(object->Handle());
}

void World::DestroyNow(Object* object) {
    RequestDestroy(object, 0.0f);
    ProcessDestroys();
}

void World::MarkPersistent(GameObject* object) {
    GameObject* root = object->transform()->root()->gameObject();
    Scene* from = root->scene_;
    if (from == &persistent_) return;
    std::vector<GameObject*> tree;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        tree.push_back(g);
        for (Transform* c : g->transform()->children()) collect(c->gameObject());
    };
    collect(root);
    std::unordered_set<GameObject*> set(tree.begin(), tree.end());
    for (auto& up : from->objects_) {
        if (up && set.count(up.get())) {
            up->scene_ = &persistent_;
            persistent_.objects_.push_back(std::move(up));
        }
    }
    from->objects_.erase(std::remove(from->objects_.begin(), from->objects_.end(), nullptr), from->objects_.end());
}

void World::ProcessDestroys() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->target->ptr) {
            it = delayedDestroys_.erase(it);
        } else if (it->due <= time.time) {
            Object* o = it->target->ptr;
            it = delayedDestroys_.erase(it);
            RequestDestroy(o, 0.0f);
        } else {
            ++it;
        }
    }
    while (!destroyQueue_.empty()) {
        std::vector<std::shared_ptr<ObjectHandle>> queue;
        queue.swap(destroyQueue_);
        std::vector<GameObject*> objects;
        std::vector<Component*> comps;
        std::function<void(GameObject*)> collect = [&](GameObject* g) {
            objects.push_back(g);
            g->destroyRequested_ = true;
            for (auto& c : g->components_) c->destroyRequested_ = true;
            for (Transform* ch : g->transform()->children()) collect(ch->gameObject());
        };
        for (auto& h : queue) {
            Object* o = h->ptr;
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                collect(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                if (c == c->gameObject_->transform_) {
                    collect(c->gameObject_);
                } else {
                    comps.push_back(c);
                }
            }
        }
        // Callbacks first, while everything still exists.
        for (GameObject* g : objects)
            for (auto& c : g->components_)
                if (c->live_) SetLive(c.get(), false);
        for (Component* c : comps)
            if (c->live_) SetLive(c, false);
        for (GameObject* g : objects)
            for (auto& c : g->components_)
                if (c->awakened_) c->OnDestroy(), c->awakened_ = false;
        for (Component* c : comps)
            if (c->awakened_) c->OnDestroy(), c->awakened_ = false;

        std::unordered_set<const Object*> dying;
        for (GameObject* g : objects) {
            dying.insert(g);
            for (auto& c : g->components_) dying.insert(c.get());
        }
        for (Component* c : comps) dying.insert(c);
        auto scrub = [&](auto& list) {
            for (auto& p : list)
                if (p && dying.count(p)) p = nullptr;
        };
        scrub(updateList_);
        scrub(fixedList_);
        scrub(lateList_);
        scrub(startQueue_);
        scrub(pendingAwake_);
        listsDirty_ = true;

        for (Component* c : comps) {
            auto& v = c->gameObject_->components_;
            v.erase(std::remove_if(v.begin(), v.end(), [&](auto& up) { return up.get() == c; }), v.end());
        }
        std::unordered_set<GameObject*> dyingObjects(objects.begin(), objects.end());
        for (GameObject* g : objects) {
            Transform* p = g->transform()->parent();
            if (p && !dyingObjects.count(p->gameObject())) {
                auto& sib = p->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), g->transform()), sib.end());
            }
        }
        for (Scene* s : {active_.get(), static_cast<Scene*>(&persistent_)}) {
            auto& v = s->objects_;
            v.erase(std::remove_if(v.begin(), v.end(), [&](auto& up) { return dyingObjects.count(up.get()) > 0; }),
                    v.end());
        }
    }
    if (listsDirty_) Compact();
}

void World::Compact() {
    auto squeeze = [](auto& list) { list.erase(std::remove(list.begin(), list.end(), nullptr), list.end()); };
    squeeze(updateList_);
    squeeze(fixedList_);
    squeeze(lateList_);
    listsDirty_ = false;
}

// ---------------------------------------------------------------- timed calls and routines

void World::ScheduleInvoke(Behaviour* owner, std::string key, std::function<void()> fn, float delay, float repeat) {
    invokes_.push_back({Ref<Behaviour>(owner), std::move(key), std::move(fn), time.time + std::max(0.0f, delay), repeat});
}

void World::CancelInvokes(Behaviour* owner, const std::string* key) {
    for (auto& e : invokes_)
        if (e.owner.get() == owner && (!key || e.key == *key)) e.cancelled = true;
}

bool World::IsInvoking(const Behaviour* owner, const std::string* key) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.owner.get() == owner && (!key || e.key == *key)) return true;
    return false;
}

void World::RunInvokes() {
    const size_t count = invokes_.size();
    for (size_t i = 0; i < count; ++i) {
        if (invokes_[i].cancelled || !invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (invokes_[i].due > time.time) continue;
        std::function<void()> fn = invokes_[i].fn;
        if (invokes_[i].repeat >= 0.0f)
            invokes_[i].due += std::max(invokes_[i].repeat, 1e-4f);
        else
            invokes_[i].cancelled = true;
        fn();  // may schedule or cancel others; invokes_ may grow
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& e) { return e.cancelled; }),
                   invokes_.end());
}

RoutineHandle World::StartRoutine(Behaviour* owner, Routine routine) {
    if (!routine.valid() || !owner) return {};
    if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("a routine cannot start on an inactive object: " + owner->name());
        return {};
    }
    RoutineEntry e{Ref<Behaviour>(owner), nextRoutineId_++, routine.Release()};
    RoutineHandle h{e.id};
    Routine::Handle coro = e.handle;
    routines_.push_back(std::move(e));
    RoutineClock clock{time.time, time.realtime, time.frameCount, false};
    if (kv::StartRoutine(coro, clock)) {
        for (auto& r : routines_)
            if (r.id == h.id) r.owner = nullptr;  // finished: swept on the next pass
    }
    return h;
}

void World::StopRoutine(Behaviour* owner, RoutineHandle h) {
    for (auto& r : routines_)
        if (r.id == h.id && r.owner.get() == owner) r.owner = nullptr;
}

void World::StopRoutines(Behaviour* owner) {
    for (auto& r : routines_)
        if (r.owner.get() == owner) r.owner = nullptr;
}

void World::RunRoutines(bool endOfFrame) {
    RoutineClock clock{time.time, time.realtime, time.frameCount, endOfFrame};
    for (size_t i = 0; i < routines_.size(); ++i) {
        Behaviour* owner = routines_[i].owner.get();
        if (!owner || !owner->gameObject()->activeInHierarchy() || owner->destroyRequested_) {
            routines_[i].owner = nullptr;
            continue;
        }
        Routine::Handle h = routines_[i].handle;
        if (StepRoutine(h, clock)) routines_[i].owner = nullptr;
    }
    // Sweep finished and stopped routines. A routine that stopped itself is not running any more here.
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](RoutineEntry& r) {
        if (r.owner) return false;
        if (r.handle) {
            // Destroy the whole chain of children with the parent.
            Routine::Handle h = r.handle;
            while (h) {
                Routine::Handle child = h.promise().child;
                h.destroy();
                h = child;
            }
        }
        return true;
    });
    routines_.erase(it, routines_.end());
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    for (auto& s : scenes_) {
        if (s.name == name) {
            s.buildIndex = buildIndex;
            s.builder = std::move(builder);
            return;
        }
    }
    scenes_.push_back({name, buildIndex, std::move(builder)});
}

const World::SceneEntry* World::FindScene(const std::string& name) const {
    for (auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

bool World::HasScene(const std::string& name) const { return FindScene(name) != nullptr; }

bool World::HasScene(int buildIndex) const { return !SceneNameAt(buildIndex).empty(); }

std::string World::SceneNameAt(int buildIndex) const {
    for (auto& s : scenes_)
        if (s.buildIndex == buildIndex) return s.name;
    return {};
}

std::vector<std::string> World::SceneNames() const {
    std::vector<std::string> out;
    for (auto& s : scenes_) out.push_back(s.name);
    return out;
}

bool World::RequestSceneLoad(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("no scene named \"" + name + "\" is registered");
        return false;
    }
    pendingScene_ = name;
    return true;
}

std::shared_ptr<AsyncOperation> World::RequestSceneLoadAsync(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("no scene named \"" + name + "\" is registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    op->startRealtime = time.realtime;
    asyncLoads_.push_back(op);
    return op;
}

bool World::LoadSceneNow(const std::string& name) {
    const SceneEntry* e = FindScene(name);
    if (!e) {
        Log::Error("no scene named \"" + name + "\" is registered");
        return false;
    }
    SceneEntry copy = *e;
    SwitchTo(copy);
    return true;
}

void World::AdvanceAsyncLoads() {
    for (auto& op : asyncLoads_) {
        if (op->readyToActivate_) continue;
        double elapsed = time.realtime - op->startRealtime;
        float p = asyncLoadSeconds > 0 ? static_cast<float>(elapsed / asyncLoadSeconds) * 0.9f : 0.9f;
        op->progress_ = std::min(0.9f, p);
        // Ready: activation follows at the end of the next frame.
        if (op->progress_ >= 0.9f) op->readyToActivate_ = true;
    }
}

void World::ProcessSceneSwitch() {
    if (!pendingScene_.empty()) {
        std::string name;
        name.swap(pendingScene_);
        asyncLoads_.clear();
        if (const SceneEntry* e = FindScene(name)) {
            SceneEntry copy = *e;
            SwitchTo(copy);
        }
        return;
    }
    for (auto& op : asyncLoads_) {
        // Marked ready in an earlier frame, so that frame's routines saw the final progress once.
        if (op->readyToActivate_ && op->allowSceneActivation) {
            auto keep = op;
            asyncLoads_.clear();
            if (const SceneEntry* e = FindScene(keep->sceneName)) {
                SceneEntry copy = *e;
                SwitchTo(copy);
            }
            keep->progress_ = 1.0f;
            keep->isDone_ = true;
            return;
        }
    }
    AdvanceAsyncLoads();
}

void World::SwitchTo(const SceneEntry& entry) {
    for (auto& s : subsystems_) s->OnSceneUnloading(*active_);
    for (auto& up : active_->objects_)
        if (!up->transform()->parent()) RequestDestroy(up.get(), 0.0f);
    ProcessDestroys();
    // Timed calls and delayed destroys of the old scene's objects are gone with their owners.
    active_ = std::make_unique<Scene>(entry.name, entry.buildIndex);
    {
        BuildScope scope(*this);
        if (entry.builder) entry.builder(*active_);
    }
    for (auto& s : subsystems_) s->OnSceneLoaded(*active_);
    if (onSceneChanged) onSceneChanged(entry.name);
}

}  // namespace kv

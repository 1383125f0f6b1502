/*
 * Runs the game loop and looks after the life of objects, components, timed calls, routines and
 * scenes. Each frame moves the clocks, then runs fixed steps, starts, updates, timed calls,
 * routines, late updates and rendering, and ends with destroys and a scene switch. Scenes own the
 * objects, while the update lists hold plain pointers that are set to null on destruction and
 * squeezed out later. Dead objects rest in a graveyard until dispatchDepth_ is zero, so a callback
 * can destroy its own object and still return into valid memory.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/Log.h"

namespace kv {

namespace {
// Worlds nest: each one keeps the world it replaced in previous_ and puts it back when it ends.
World* g_current = nullptr;
// Unloading a scene repeats while the dying objects' callbacks keep making new ones.
constexpr int kMaxUnloadRounds = 16;

// Works on a destroyed object only while its memory is still in the graveyard, as it asks the
// object for its handle.
bool IsGone(const Object* o) { return !o->Handle()->ptr; }

// A routine and the inner routines it waits on.
void DestroyChain(Routine::Handle h) {
    while (h) {
        // Read before destroy(), which frees the promise that holds it.
        Routine::Handle child = h.promise().child;
        h.destroy();
        h = child;
    }
}
}  // namespace

// A placeholder scene with index -1 gives objects a home before the first scene is loaded.
// previous_ is a plain pointer, so nested worlds must end in reverse order of their making.
World::World() : active_(std::make_unique<Scene>("Untitled", -1)) {
    previous_ = g_current;
    g_current = this;
}

World::~World() {
    // Callbacks run during the teardown must find this world through World::Current().
    g_current = this;
    // Everything goes the usual way, with its callbacks; what those callbacks make goes too.
    for (int round = 0; round < kMaxUnloadRounds; ++round) {
        std::vector<GameObject*> roots;
        // Roots are enough, because DestroyBatch collects their children. They are gathered first
        // since destroying changes the lists being walked.
        ForEachObject([&](GameObject* go) {
            if (!go->transform()->parent()) roots.push_back(go);
        });
        if (roots.empty()) break;
        for (GameObject* go : roots) RequestDestroy(go, 0.0f);
        ProcessDestroys();
    }
    // No later pass will sweep the routines, so their coroutine frames are freed here.
    for (auto& r : routines_) DestroyChain(r.handle);
    routines_.clear();
    invokes_.clear();
    // Dead objects are freed while the scene and the subsystems still exist.
    ReleaseGraveyard();
    active_.reset();
    subsystems_.clear();
    g_current = previous_;
}

World* World::Current() { return g_current; }
void World::MakeCurrent() { g_current = this; }

// ---------------------------------------------------------------- the frame

void World::Frame(float frameSeconds) {
    // Done each frame so that several worlds can be stepped in turn.
    MakeCurrent();
    {
        DispatchScope dispatch(*this);
        AdvanceClocks(frameSeconds);
        for (auto& s : subsystems_) s->BeginFrame();
        // Comes before StartPhase, so a behaviour started in this frame gets its first FixedUpdate
        // in a later one, but can have its Update in this one.
        FixedSteps();
        StartPhase();
        RunBehaviours(updateList_, &Behaviour::Update);
        RunInvokes();
        RunRoutines(false);
        for (auto& s : subsystems_) s->AfterUpdate();
        RunBehaviours(lateList_, &Behaviour::LateUpdate);
        for (auto& s : subsystems_) s->Render();
        // The second pass, after rendering, runs with the clock's end-of-frame flag set.
        RunRoutines(true);
        ProcessDestroys();
        for (auto& s : subsystems_) s->EndFrame();
        ProcessSceneSwitch();
    }
    // Stands outside the braces because the release does nothing while dispatchDepth_ is above
    // zero.
    ReleaseGraveyard();
}

void World::RunFor(float seconds, float frameSeconds) {
    // The small slack keeps rounding in the summed clock from adding a frame: 1 s in frames of
    // 0.25 s takes four. frameSeconds must be above zero, or only a quit request ends the loop.
    double end = time.realtime + seconds - 1e-9;
    while (time.realtime < end && !quitRequested) Frame(frameSeconds);
}

bool World::RunUntil(const std::function<bool()>& pred, float maxSeconds, float frameSeconds) {
    double end = time.realtime + maxSeconds;
    while (!pred()) {
        // Asks pred once more at the time limit, so pred may be called twice without a frame
        // between.
        if (time.realtime >= end || quitRequested) return pred();
        Frame(frameSeconds);
    }
    return true;
}

void World::AdvanceClocks(float frameSeconds) {
    // A bad length still counts as a frame, but moves no clock.
    if (!std::isfinite(frameSeconds) || frameSeconds < 0.0f) frameSeconds = 0.0f;
    // The cap applies to all clocks but realtime. A 2 s stall at scale 1 adds a third of a second
    // to time and unscaledTime, and 2 s to realtime.
    float dt = std::min(frameSeconds, Time::kMaximumDeltaTime);
    time.frameCount++;
    time.unscaledDeltaTime = dt;
    time.deltaTime = dt * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += dt;
    time.realtime += frameSeconds;
}

void World::FixedSteps() {
    // Scaled time goes in, so a time scale of 0 stops the steps. Starting from an empty
    // accumulator, 0.05 s gives two steps and leaves 0.01 s for the next frame.
    time.fixedAccumulator += time.deltaTime;
    int steps = 0;
    const double step = Time::kFixedStep;
    // The tolerance lets a step run when rounding has left the accumulator just short of it.
    while (time.fixedAccumulator >= step - 1e-7 && steps < Time::kMaxFixedStepsPerFrame) {
        time.fixedAccumulator -= step;
        time.fixedTime += step;
        // Makes Time::deltaTime() and Time::time() answer with the fixed values inside the
        // callbacks.
        time.inFixedStep = true;
        RunBehaviours(fixedList_, &Behaviour::FixedUpdate);
        for (auto& s : subsystems_) s->FixedStep(Time::kFixedStep);
        time.inFixedStep = false;
        ++steps;
    }
    // Drops the backlog after a full set of steps, keeping one step at most. At scale 2 a frame of
    // a third of a second adds about 0.667 s; 17 steps use 0.34, and the remaining 0.327 is cut to
    // 0.02.
    if (steps == Time::kMaxFixedStepsPerFrame) time.fixedAccumulator = std::min(time.fixedAccumulator, step);
}

void World::StartPhase() {
    // In place, so that a destroy during a Start clears its queue entry; behaviours queued by these
    // Starts are appended and start next frame.
    const size_t count = startQueue_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = startQueue_[i];
        if (!b) continue;
        // Cleared before the live check; otherwise SetLive would take the behaviour for queued and
        // not queue it again.
        b->startQueued_ = false;
        if (b->started_ || !b->live_) continue;  // disabled before its Start: queued again when enabled
        // Set before the call, so that a Start which disables and enables its own behaviour does
        // not queue a second Start.
        b->started_ = true;
        b->Start();
    }
    // Removes just the entries walked above, with the nulls among them.
    startQueue_.erase(startQueue_.begin(), startQueue_.begin() + static_cast<std::ptrdiff_t>(count));
}

void World::RunBehaviours(std::vector<Behaviour*>& list, void (Behaviour::*cb)()) {
    // Index loop: behaviours added meanwhile are appended and wait for their Start; destroyed ones
    // are nulled, and the list is compacted only once no loop walks it.
    ++iterating_;
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        // The lists also hold behaviours of inactive objects, so the state is tested on each call.
        // A requested destroy silences a behaviour at once, before the object is taken apart.
        if (b && b->live_ && b->started_ && !b->destroyRequested_) (b->*cb)();
    }
    --iterating_;
}

// ---------------------------------------------------------------- lifecycle

void World::OnComponentAttached(Component* c) {
    if (c->gameObject_->dying_) {
        c->destroyRequested_ = true;  // never wakes; it goes with its object
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        // The lists are joined once, at attach time, according to the callback bits. Enabling and
        // disabling later changes live_ and not the lists.
        if (b->callbacks_ & Behaviour::kUpdate) updateList_.push_back(b);
        if (b->callbacks_ & Behaviour::kFixedUpdate) fixedList_.push_back(b);
        if (b->callbacks_ & Behaviour::kLateUpdate) lateList_.push_back(b);
    }
    // During a build waking is put off, so that an Awake can find components and objects added
    // after its own.
    if (buildDepth_ > 0) {
        c->deferred_ = true;
        pendingAwake_.push_back(c);
        return;
    }
    RefreshLiveness(c->gameObject_);
}

void World::EndBuild() {
    // Only the end of the outermost build wakes anything.
    if (--buildDepth_ > 0) return;
    DispatchScope dispatch(*this);
    std::vector<Component*> pending;
    // Taken out first, so a build begun inside one of these Awakes fills a list of its own.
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
        // Active state is asked again here because Awake may have switched the object off. What
        // stays asleep on an inactive object is woken by a later RefreshLiveness.
        SetLive(c, go->activeInHierarchy() && c->enabled_ && c->awakened_ && !c->destroyRequested_);
    }
}

void World::Awaken(Component* c) {
    // Set first, so that a refresh triggered from inside Awake does not wake the component twice.
    c->awakened_ = true;
    c->Awake();
}

// Brings each component's awake and live state in line with its object. Calling it again without a
// change sends no further callbacks.
void World::RefreshLiveness(GameObject* go) {
    if (!go) return;
    DispatchScope dispatch(*this);
    auto& comps = go->components_;
    // The restart at the end of the body sets i to the largest size_t, which ++i wraps round to 0.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        // Deferred components belong to EndBuild, and the transform gets no callbacks from here.
        if (c->deferred_ || c == go->transform_) continue;
        bool active = go->activeInHierarchy() && !c->destroyRequested_;
        if (active && !c->awakened_) Awaken(c);
        SetLive(c, go->activeInHierarchy() && c->enabled_ && c->awakened_ && !c->destroyRequested_);
        // Deactivation ends routines at once, even if the object comes back within the frame.
        if (c->routinesStarted_ && !go->activeInHierarchy()) StopRoutines(static_cast<Behaviour*>(c));
        // A callback removed a component: look again from the start (waking is idempotent).
        if (i >= comps.size() || comps[i].get() != c) i = static_cast<size_t>(-1);
    }
}

// Called by Transform::SetParent. An object that becomes a root stays in the scene it was in; one
// put under a parent follows that parent's scene with its whole subtree.
void World::OnReparented(GameObject* go) {
    Transform* p = go->transform()->parent();
    if (!p) return;
    Scene* scene = p->gameObject()->scene_;
    if (scene && go->scene_ && go->scene_ != scene) MoveTree(go, scene);
}

void World::SetLive(Component* c, bool live) {
    if (c->live_ == live) return;
    // Set before the callbacks, so a nested call with the same value returns at once.
    c->live_ = live;
    if (live) {
        c->OnEnable();
        auto* b = dynamic_cast<Behaviour*>(c);
        // Only the first enabling leads to a Start. If OnEnable switched the behaviour off again,
        // it is queued all the same and StartPhase passes over it.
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
    if (parent && IsGone(parent)) {
        Log::Warning("\"" + name + "\" was made under a destroyed object; it is made at the root instead");
        parent = nullptr;
    }
    // A child of a persistent object is therefore persistent from the start.
    Scene* scene = parent ? parent->gameObject()->scene_ : active_.get();
    auto go = std::make_unique<GameObject>(name);
    GameObject* raw = go.get();
    raw->scene_ = scene;
    scene->objects_.push_back(std::move(go));
    // The scene owns the object by now and scene_ matches the parent's, so no move between scenes
    // follows. Passing false keeps the local pose, which places the object relative to its parent.
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

void World::ForEachObject(const std::function<void(GameObject*)>& fn) const {
    for (const Scene* s : {static_cast<const Scene*>(active_.get()), static_cast<const Scene*>(&persistent_)}) {
        if (!s) continue;
        // The size is read again on each turn, so objects that fn adds to this scene are visited
        // too.
        for (size_t i = 0; i < s->objects_.size(); ++i) fn(s->objects_[i].get());
    }
}

// The path is checked from its end upwards. For "A/B/C" an object named C needs a parent B and a
// grandparent A, but A need not be a root. The first match wins, with the active scene searched
// before the persistent one.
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
        // Tests, then decrements, so the unsigned index ends cleanly at 0. With three parts the
        // body runs for 1 and 0.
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
        // Keeps the handle and not the pointer, as the object may die earlier by another way. The
        // delay runs on scaled time, and the object is not marked yet, so a sooner destroy can
        // still be asked for.
        delayedDestroys_.push_back({object->Handle(), time.time + delaySeconds});
        return;
    }
    // Marked at once, which stops updates and hides the object from Find; OnDisable and OnDestroy
    // follow in ProcessDestroys.
    object->destroyRequested_ = true;
    destroyQueue_.push_back(object->Handle());
}

// Called during a destroy pass, it only adds to the queue of that pass. Called from another
// callback, the object is taken apart at once, but its memory waits for the dispatch to end.
void World::DestroyNow(Object* object) {
    RequestDestroy(object, 0.0f);
    ProcessDestroys();
    ReleaseGraveyard();
}

void World::MarkPersistent(GameObject* object) {
    // A child cannot live in another scene than its root: the whole tree is kept.
    MoveTree(object->transform()->root()->gameObject(), &persistent_);
}

// Hands ownership from one scene to the other. The objects themselves stay where they are in
// memory, so pointers to them remain valid.
void World::MoveTree(GameObject* top, Scene* to) {
    Scene* from = top->scene_;
    if (!from || from == to) return;
    std::unordered_set<GameObject*> tree;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        tree.insert(g);
        for (Transform* c : g->transform()->children()) collect(c->gameObject());
    };
    collect(top);
    auto& v = from->objects_;
    // Kept entries slide down in order over those that left: [A, B, C] without B moves C to slot 1
    // and is then cut to two entries.
    size_t keep = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (tree.count(v[i].get())) {
            v[i]->scene_ = to;
            to->objects_.push_back(std::move(v[i]));
        } else {
            if (keep != i) v[keep] = std::move(v[i]);
            ++keep;
        }
    }
    v.resize(keep);
}

void World::ProcessDestroys() {
    // A destroy asked for from OnDisable or OnDestroy joins the next batch of this pass.
    if (processingDestroys_) return;
    processingDestroys_ = true;
    DispatchScope dispatch(*this);
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        // The object died before its time came, so the entry is just dropped.
        if (!it->target->ptr) {
            it = delayedDestroys_.erase(it);
        } else if (it->due <= time.time) {
            // Read before the erase, which destroys the entry that it points into.
            Object* o = it->target->ptr;
            it = delayedDestroys_.erase(it);
            RequestDestroy(o, 0.0f);
        } else {
            ++it;
        }
    }
    while (!destroyQueue_.empty()) DestroyBatch();
    processingDestroys_ = false;
    // While a list is being walked the nulls stay in place, and a later pass squeezes them out.
    if (listsDirty_ && iterating_ == 0) Compact();
}

void World::DestroyBatch() {
    auto sendOnDestroy = [](Component* c) {
        // OnDestroy goes only to components that had their Awake.
        if (!c->awakened_) return;
        c->awakened_ = false;  // first, so that a re-entrant destroy cannot call it twice
        c->OnDestroy();
    };
    std::vector<std::shared_ptr<ObjectHandle>> queue;
    // Requests made by the callbacks below land in the emptied queue, which the loop in
    // ProcessDestroys then takes as a new batch.
    queue.swap(destroyQueue_);
    std::vector<GameObject*> objects;
    std::vector<Component*> comps;  // destroyed on their own
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        // Stops a second visit, for instance when both a parent and its child were asked to go.
        if (g->dying_) return;
        g->dying_ = true;
        g->destroyRequested_ = true;
        objects.push_back(g);
        for (auto& c : g->components_) c->destroyRequested_ = true;
        for (Transform* ch : g->transform()->children()) collect(ch->gameObject());
    };
    for (auto& h : queue) {
        Object* o = h->ptr;
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            collect(go);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            // An object cannot exist without its transform, so destroying the transform destroys
            // the object.
            if (c == c->gameObject_->transform_)
                collect(c->gameObject_);
            else
                comps.push_back(c);
        }
    }
    // Callbacks first, while everything still exists. Index loops: the callbacks may add components
    // or children to the dying objects, or move other objects under them; those go too.
    for (Component* c : comps)
        if (c->live_) SetLive(c, false);
    for (Component* c : comps) sendOnDestroy(c);
    // done marks the objects whose callbacks have been sent. If two objects go through the first
    // round and a callback hangs a third under one of them, the next round handles only the third.
    for (size_t done = 0; done < objects.size();) {
        const size_t end = objects.size();
        for (size_t i = done; i < end; ++i)
            for (size_t k = 0; k < objects[i]->components_.size(); ++k)
                if (Component* c = objects[i]->components_[k].get(); c->live_) SetLive(c, false);
        // Comes after the loop above, so the objects of a round are all disabled before the first
        // OnDestroy of that round.
        for (size_t i = done; i < end; ++i)
            for (size_t k = 0; k < objects[i]->components_.size(); ++k)
                sendOnDestroy(objects[i]->components_[k].get());
        done = end;
        for (size_t i = 0; i < objects.size(); ++i)
            for (Transform* ch : objects[i]->transform()->children()) collect(ch->gameObject());
    }

    // A set, because a component may be listed both on its own and through its object.
    std::unordered_set<const Object*> dead;
    for (GameObject* g : objects) {
        dead.insert(g);
        for (auto& c : g->components_) dead.insert(c.get());
    }
    for (Component* c : comps) dead.insert(c);
    // Sets entries to null and erases none, as a loop further up the stack may be walking the same
    // list by index.
    auto scrub = [&](auto& list) {
        for (auto& p : list)
            if (p && dead.count(p)) p = nullptr;
    };
    scrub(updateList_);
    scrub(fixedList_);
    scrub(lateList_);
    scrub(startQueue_);
    scrub(pendingAwake_);
    listsDirty_ = true;
    // Out of the game from here on: every Ref to them reads null.
    for (const Object* o : dead) o->Handle()->ptr = nullptr;

    // Into the graveyard: the memory stays until no callback can be running.
    for (Component* c : comps) {
        if (c->gameObject_->dying_) continue;  // goes with its object
        auto& v = c->gameObject_->components_;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& up) { return up.get() == c; });
        if (it == v.end()) continue;
        graveyard_.push_back(std::move(*it));
        v.erase(it);
    }
    for (GameObject* g : objects) {
        Transform* p = g->transform()->parent();
        // Only the top of a dead tree has a living parent to be unhooked from. Links inside the
        // tree can stay, since both ends go together.
        if (p && !p->gameObject()->dying_) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), g->transform()), sib.end());
        }
    }
    for (Scene* s : {active_.get(), static_cast<Scene*>(&persistent_)}) {
        auto& v = s->objects_;
        size_t keep = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i]->dying_) {
                // Ownership passes to the graveyard; living objects close the gaps and keep their
                // order.
                graveyard_.push_back(std::move(v[i]));
            } else {
                if (keep != i) v[keep] = std::move(v[i]);
                ++keep;
            }
        }
        v.resize(keep);
    }
}

void World::ReleaseGraveyard() {
    if (dispatchDepth_ > 0) return;
    // The list is swapped out before any destructor runs. Whatever those destructors add to the
    // graveyard is taken on the next turn.
    while (!graveyard_.empty()) {
        std::vector<std::unique_ptr<Object>> dead;
        dead.swap(graveyard_);
    }
}

void World::Compact() {
    if (iterating_ > 0) return;
    auto squeeze = [](auto& list) { list.erase(std::remove(list.begin(), list.end(), nullptr), list.end()); };
    // The start and awake queues need no squeezing: their readers skip nulls and drop the entries
    // they have handled.
    squeeze(updateList_);
    squeeze(fixedList_);
    squeeze(lateList_);
    listsDirty_ = false;
}

// ---------------------------------------------------------------- timed calls and routines

void World::ScheduleInvoke(Behaviour* owner, std::string key, std::function<void()> fn, float delay, float repeat) {
    // Due on scaled time, with a negative delay counted as none. A negative repeat makes the call
    // run once.
    invokes_.push_back({Ref<Behaviour>(owner), std::move(key), std::move(fn), time.time + std::max(0.0f, delay), repeat});
}

void World::CancelInvokes(Behaviour* owner, const std::string* key) {
    // Entries are only marked, since RunInvokes may be in the middle of the list. A null key
    // matches all calls of this owner.
    for (auto& e : invokes_)
        if (e.owner.get() == owner && (!key || e.key == *key)) e.cancelled = true;
}

bool World::IsInvoking(const Behaviour* owner, const std::string* key) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.owner.get() == owner && (!key || e.key == *key)) return true;
    return false;
}

void World::RunInvokes() {
    // Fixed at the start, so calls scheduled by these calls wait for the next frame even with no
    // delay.
    const size_t count = invokes_.size();
    for (size_t i = 0; i < count; ++i) {
        if (invokes_[i].cancelled || !invokes_[i].owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (invokes_[i].due > time.time) continue;
        // A copy, because the call may make invokes_ grow and move the entry that is running.
        std::function<void()> fn = invokes_[i].fn;
        // Settled before the call, so that the call can cancel its own repeats. The next due time
        // counts from the last one, not from now: due at 1.0 with repeat 0.1 and reached at 1.25,
        // it is next due at 1.1 and runs again in the following frame, one call per frame until it
        // has caught up.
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
    // Only the object has to be active; the behaviour itself may be disabled.
    if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("a routine cannot start on an inactive object: " + owner->name());
        return {};
    }
    DispatchScope dispatch(*this);
    // Lets RefreshLiveness skip the search through routines_ for components that have not started
    // one.
    owner->routinesStarted_ = true;
    RoutineEntry e{Ref<Behaviour>(owner), nextRoutineId_++, routine.Release()};
    RoutineHandle h{e.id};
    // Copied out before the entry is moved into the list, where it may move again if the routine
    // starts others.
    Routine::Handle coro = e.handle;
    routines_.push_back(std::move(e));
    RoutineClock clock{time.time, time.realtime, time.frameCount, false};
    if (kv::StartRoutine(coro, clock)) {
        // Looked up by id, as the position in routines_ may no longer hold after the routine has
        // run.
        for (auto& r : routines_)
            if (r.id == h.id) r.owner = nullptr;  // finished: swept on the next pass
    }
    return h;
}

void World::StopRoutine(Behaviour* owner, RoutineHandle h) {
    // Clearing the owner marks the routine as stopped. It may be the one running now, so its frame
    // is freed only in the sweep of RunRoutines. A handle used with the wrong owner does nothing.
    for (auto& r : routines_)
        if (r.id == h.id && r.owner.get() == owner) r.owner = nullptr;
}

void World::StopRoutines(Behaviour* owner) {
    for (auto& r : routines_)
        if (r.owner.get() == owner) r.owner = nullptr;
}

void World::RunRoutines(bool endOfFrame) {
    // Read once, so the whole pass works with the same time and frame count.
    RoutineClock clock{time.time, time.realtime, time.frameCount, endOfFrame};
    // The size is read on each turn, so a routine started by one of these steps is stepped in the
    // same pass.
    for (size_t i = 0; i < routines_.size(); ++i) {
        Behaviour* owner = routines_[i].owner.get();
        if (!owner || !owner->gameObject()->activeInHierarchy() || owner->destroyRequested_) {
            routines_[i].owner = nullptr;
            continue;
        }
        // Copied before the step, which may add routines and move the entries.
        Routine::Handle h = routines_[i].handle;
        if (StepRoutine(h, clock)) routines_[i].owner = nullptr;
    }
    // Sweep finished and stopped routines. A routine that stopped itself is not running any more here.
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](RoutineEntry& r) {
        // The owner also reads null once it has been destroyed, so those routines are swept here
        // as well.
        if (r.owner) return false;
        DestroyChain(r.handle);
        return true;
    });
    routines_.erase(it, routines_.end());
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    // Registering a known name replaces the entry in its old place, which keeps names unique.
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
    // When several scenes share a build index, the one registered first is chosen.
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
    // A later request in the same frame replaces this one. True means that the scene is known, not
    // that it is loaded.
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
    // Measured in real time, so a load goes on while the time scale is 0.
    op->startRealtime = time.realtime;
    asyncLoads_.push_back(op);
    return op;
}

bool World::LoadSceneNow(const std::string& name) {
    // Inside the frame or a callback the caller (or a builder) may still be running in the old scene.
    if (dispatchDepth_ > 0) return RequestSceneLoad(name);
    const SceneEntry* e = FindScene(name);
    if (!e) {
        Log::Error("no scene named \"" + name + "\" is registered");
        return false;
    }
    // A copy, because callbacks and the builder run during the switch and may register scenes,
    // which can move the entries of scenes_.
    SceneEntry copy = *e;
    SwitchTo(copy);
    ReleaseGraveyard();
    return true;
}

void World::AdvanceAsyncLoads() {
    for (auto& op : asyncLoads_) {
        if (op->readyToActivate_) continue;
        double elapsed = time.realtime - op->startRealtime;
        // Progress climbs to 0.9 and waits there for activation. With asyncLoadSeconds at 2 it
        // reads 0.45 after one second and 0.9 after two; with 0 it is 0.9 at the first update.
        float p = asyncLoadSeconds > 0 ? static_cast<float>(elapsed / asyncLoadSeconds) * 0.9f : 0.9f;
        op->progress_ = std::min(0.9f, p);
        // Ready: activation follows at the end of the next frame.
        if (op->progress_ >= 0.9f) op->readyToActivate_ = true;
    }
}

void World::ProcessSceneSwitch() {
    // A plain request goes before asynchronous loads and drops those still waiting.
    if (!pendingScene_.empty()) {
        std::string name;
        // Empties the request before the switch, so that one made during the switch is kept for
        // the next frame.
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
            // Holds the operation while the list is cleared, which also ends the life of op. The
            // return below is needed for the same reason: the loop must not go on over the cleared
            // list.
            auto keep = op;
            asyncLoads_.clear();
            if (const SceneEntry* e = FindScene(keep->sceneName)) {
                SceneEntry copy = *e;
                SwitchTo(copy);
            }
            // Reported as done only after the new scene has been built.
            keep->progress_ = 1.0f;
            keep->isDone_ = true;
            return;
        }
    }
    AdvanceAsyncLoads();
}

void World::SwitchTo(const SceneEntry& entry) {
    DispatchScope dispatch(*this);
    // Subsystems are told while the old scene and its objects are still whole.
    for (auto& s : subsystems_) s->OnSceneUnloading(*active_);
    // Objects that the unloading ones make in their OnDisable or OnDestroy go with the scene too.
    for (int round = 0; !active_->objects_.empty(); ++round) {
        if (round == kMaxUnloadRounds) {
            Log::Error("objects keep appearing while the scene \"" + active_->name() + "\" unloads");
            break;
        }
        std::vector<GameObject*> roots;
        // Only the active scene is emptied here; objects in persistent_ live on into the next one.
        for (auto& up : active_->objects_)
            if (!up->transform()->parent()) roots.push_back(up.get());
        for (GameObject* r : roots) RequestDestroy(r, 0.0f);
        ProcessDestroys();
    }
    // Timed calls and delayed destroys of the old scene's objects are gone with their owners.
    active_ = std::make_unique<Scene>(entry.name, entry.buildIndex);
    {
        // The inner braces end the build before subsystems and onSceneChanged hear of the new
        // scene. active_ already points to that scene, so objects the builder makes through
        // CreateObject without a parent land in it.
        BuildScope scope(*this);
        if (entry.builder) entry.builder(*active_);
    }
    for (auto& s : subsystems_) s->OnSceneLoaded(*active_);
    if (onSceneChanged) onSceneChanged(entry.name);
}

}  // namespace kv

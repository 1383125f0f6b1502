#pragma once
// The world: one running game. It owns the clocks, the scenes, the behaviour lists, the routines
// and timed calls, and the engine subsystems (physics, rendering, audio, input, tweens, prefs).
//
// One frame, in this order (World::Frame):
//   1. clocks: the frame time is capped at a third of a second and scaled by the time scale
//   2. subsystems' BeginFrame (input is read here)
//   3. fixed steps: as many 0.02 s steps as the scaled time allows (capped); each runs FixedUpdate
//      of every live behaviour, then the subsystems' FixedStep (the physics step and its trigger and
//      collision callbacks)
//   4. Start of behaviours that became live since the last frame (once each, before their first Update)
//   5. Update
//   6. timed calls that are due, then routines whose wait is over, then subsystems' AfterUpdate (tweens)
//   7. LateUpdate
//   8. subsystems' Render (cameras by depth, then UI)
//   9. routines waiting for the end of the frame
//  10. destroys requested during the frame (and delayed destroys that are due)
//  11. subsystems' EndFrame (the preference store saves here when it changed)
//  12. a pending scene switch
// Start runs in step 4 for every behaviour that became live before it: between frames, during input
// or during the fixed steps (a spawn from a trigger) starts and updates in the same frame. Behaviours
// created or enabled in step 4 or later get their Start in step 4 of the next frame. FixedUpdate and
// LateUpdate also wait for Start.
//
// Destroying from inside callbacks: DestroyImmediate takes the object out of the game at once (its
// Refs read null, it gets OnDisable and OnDestroy), but its memory lives until the end of the frame,
// so a behaviour may still touch its own fields after destroying itself. Inside another object's
// OnDisable or OnDestroy it waits for the objects already being destroyed. LoadSceneNow from inside
// the frame or a callback becomes a switch at the end of the frame. An object belongs to the scene
// of its root: SetParent moves it, and DontDestroyOnLoad of a child keeps its whole tree.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace kv {

class World;

// An engine service that takes part in the frame.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    virtual void AfterUpdate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void OnSceneUnloading(Scene& scene) {}
    virtual void OnSceneLoaded(Scene& scene) {}
    World* world = nullptr;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    void MakeCurrent();

    // Runs one frame of frameSeconds of real time.
    void Frame(float frameSeconds);
    // Runs frames of frameSeconds until seconds of real time have passed.
    void RunFor(float seconds, float frameSeconds = 1.0f / 60.0f);
    // Runs frames until pred() is true or maxSeconds have passed; returns pred().
    bool RunUntil(const std::function<bool()>& pred, float maxSeconds, float frameSeconds = 1.0f / 60.0f);

    TimeState time;

    template <class T, class... Args>
    T* AddSubsystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        raw->world = this;
        subsystemIndex_[std::type_index(typeid(T))] = raw;
        subsystems_.push_back(std::move(s));
        return raw;
    }
    template <class T>
    T* GetSubsystem() const {
        auto it = subsystemIndex_.find(std::type_index(typeid(T)));
        return it == subsystemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Scenes.
    void RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    bool HasScene(int buildIndex) const;
    std::string SceneNameAt(int buildIndex) const;
    bool RequestSceneLoad(const std::string& name);
    std::shared_ptr<AsyncOperation> RequestSceneLoadAsync(const std::string& name);
    // Switches at once (start-up, tests); inside a frame or a callback it waits for the end of the
    // frame like LoadScene. Returns false for an unknown name.
    bool LoadSceneNow(const std::string& name);
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return persistent_; }
    std::vector<std::string> SceneNames() const;
    float asyncLoadSeconds = 0.5f;
    // Called after every scene switch with the new scene's name.
    std::function<void(const std::string&)> onSceneChanged;

    // Objects.
    GameObject* CreateObject(const std::string& name, Transform* parent);
    GameObject* Find(const std::string& nameOrPath, bool includeInactive = false) const;
    void ForEachObject(const std::function<void(GameObject*)>& fn) const;
    void RequestDestroy(Object* object, float delaySeconds);
    void DestroyNow(Object* object);
    void MarkPersistent(GameObject* object);

    // While a build scope is open, Awake/OnEnable of new components wait for its end, so builders
    // and copies can set fields first.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    struct BuildScope {
        explicit BuildScope(World& world) : w(world) { w.BeginBuild(); }
        ~BuildScope() { w.EndBuild(); }
        World& w;
    };

    // Used by Behaviour.
    void ScheduleInvoke(Behaviour* owner, std::string key, std::function<void()> fn, float delay,
                        float repeat);
    void CancelInvokes(Behaviour* owner, const std::string* key);
    bool IsInvoking(const Behaviour* owner, const std::string* key) const;
    RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(Behaviour* owner, RoutineHandle h);
    void StopRoutines(Behaviour* owner);
    size_t routineCount() const { return routines_.size(); }

    // Used by GameObject and Transform.
    void OnComponentAttached(Component* c);
    void RefreshLiveness(GameObject* go);
    void OnReparented(GameObject* go);

    bool quitRequested = false;

private:
    struct SceneEntry {
        std::string name;
        int buildIndex;
        SceneBuilder builder;
    };
    struct InvokeEntry {
        Ref<Behaviour> owner;
        std::string key;
        std::function<void()> fn;
        double due;
        float repeat;
        bool cancelled = false;
    };
    struct RoutineEntry {
        Ref<Behaviour> owner;
        uint64_t id;
        Routine::Handle handle;
    };
    struct DelayedDestroy {
        std::shared_ptr<ObjectHandle> target;
        double due;
    };

    void AdvanceClocks(float frameSeconds);
    void FixedSteps();
    void StartPhase();
    void RunBehaviours(std::vector<Behaviour*>& list, void (Behaviour::*cb)());
    void RunInvokes();
    void RunRoutines(bool endOfFrame);
    void ProcessDestroys();
    void ProcessSceneSwitch();
    void AdvanceAsyncLoads();
    void SwitchTo(const SceneEntry& entry);
    void DestroyBatch();
    void ReleaseGraveyard();
    void MoveTree(GameObject* top, Scene* to);
    void Awaken(Component* c);
    void SetLive(Component* c, bool live);
    void Compact();
    const SceneEntry* FindScene(const std::string& name) const;

    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unordered_map<std::type_index, Subsystem*> subsystemIndex_;
    std::vector<SceneEntry> scenes_;
    std::unique_ptr<Scene> active_;
    Scene persistent_{"DontDestroyOnLoad", -1};
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;

    // Engine code that calls into game code holds one of these: objects destroyed meanwhile are kept
    // in the graveyard (out of the game, memory intact) until no callback can still be running.
    struct DispatchScope {
        explicit DispatchScope(World& world) : w(world) { ++w.dispatchDepth_; }
        ~DispatchScope() { --w.dispatchDepth_; }
        World& w;
    };

    std::vector<Behaviour*> updateList_, fixedList_, lateList_;
    std::vector<Behaviour*> startQueue_;
    std::vector<Component*> pendingAwake_;
    int buildDepth_ = 0;
    int iterating_ = 0;  // behaviour lists being walked: compaction waits
    int dispatchDepth_ = 0;
    bool listsDirty_ = false;
    bool processingDestroys_ = false;
    std::vector<std::unique_ptr<Object>> graveyard_;

    std::vector<InvokeEntry> invokes_;
    std::vector<RoutineEntry> routines_;
    uint64_t nextRoutineId_ = 1;

    std::vector<std::shared_ptr<ObjectHandle>> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;

    World* previous_ = nullptr;
};

template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    World::Current()->ForEachObject([&](GameObject* go) {
        if (!go->activeInHierarchy()) return;
        for (auto& c : go->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
    });
    return out;
}
template <class T>
T* FindObjectOfType() {
    auto all = FindObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
}

}  // namespace kv

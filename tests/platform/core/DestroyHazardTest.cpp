// Behaviours that destroy themselves or others, add components or children, or toggle objects from
// inside engine callbacks. Run under AddressSanitizer too: several of these were use-after-free.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "support/Recorder.h"

using namespace kv;

namespace {

// A behaviour whose callbacks run per-test actions and count themselves.
class Hook : public Behaviour {
public:
    using Action = std::function<void(Hook&)>;
    // Maps a callback name such as "Update" to what the hook does in it. Tests may fill or change
    // it after the hook exists.
    std::map<std::string, Action> on;
    std::map<std::string, int>* counts = nullptr;  // owned by the test: outlives the hook
    std::string id = "H";
    int touched = 0;  // written after the action: a freed hook shows up under ASan

    // Counts the call before acting, so a callback that destroys its own hook is still recorded,
    // under a key such as "A.Update". The action runs from a copy: erasing the map entry would
    // otherwise destroy the function object, with its captures, in the middle of its own call.
    void Run(const char* what) {
        if (counts) ++(*counts)[id + "." + what];
        auto it = on.find(what);
        if (it == on.end()) return;
        Action act = it->second;  // the action may erase itself
        act(*this);
        ++touched;
    }
    void Awake() override { Run("Awake"); }
    void OnEnable() override { Run("OnEnable"); }
    void Start() override { Run("Start"); }
    void Update() override { Run("Update"); }
    void OnDisable() override { Run("OnDisable"); }
    void OnDestroy() override { Run("OnDestroy"); }
};

class HazardTest : public ::testing::Test {
public:
    // A hook on a new object (or on parent's subtree), with its fields set before it wakes.
    Hook* Add(const std::string& id, GameObject* go = nullptr, std::map<std::string, Hook::Action> on = {}) {
        if (!go) go = GameObject::Create(id);
        // Holds back waking until the scope ends, so that id, counts and actions are already set
        // when Awake and OnEnable run. Inside a test's own BuildScope, the hook waits for that
        // outer scope.
        World::BuildScope scope(w);
        auto* h = go->AddComponent<Hook>();
        h->id = id;
        h->counts = &counts;
        h->on = std::move(on);
        return h;
    }
    // Looks the key up first, because plain indexing would insert a zero for a callback that never
    // ran.
    int Count(const std::string& key) { return counts.count(key) ? counts[key] : 0; }

    std::map<std::string, int> counts;  // declared before the world: its shutdown still counts
    World w;
};

}  // namespace

// The list of behaviours changes while the frame is walking it. Removing an entry at or before the
// current position could make the walk skip the next one, and removing a later one could leave it
// a dead entry to call.
TEST_F(HazardTest, DestroyImmediateInUpdateLeavesEveryOtherUpdateOfTheFrame) {
    struct Case {
        const char* what;
        // Index of the killer among A, B, C and what it destroys.
        int killer;
        std::function<Object*(Hook& self, std::vector<Hook*>& all)> victim;
        int victimIndex;
    };
    const Case cases[] = {
        {"its own object", 0, [](Hook& self, auto&) -> Object* { return self.gameObject(); }, 0},
        {"itself as a component", 0, [](Hook& self, auto&) -> Object* { return &self; }, 0},
        {"an earlier behaviour", 1, [](Hook&, auto& all) -> Object* { return all[0]->gameObject(); }, 0},
        {"a later behaviour", 0, [](Hook&, auto& all) -> Object* { return all[2]; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        counts.clear();
        std::vector<Hook*> all = {Add("A"), Add("B"), Add("C"), Add("D")};
        // A Ref turns false once its object is destroyed, so it can be tested where the raw
        // pointer could not.
        std::vector<Ref<Hook>> refs(all.begin(), all.end());
        // The first frame gets waking and starting out of the way; the counts are then cleared so
        // that only the second frame is measured.
        w.Frame(0.01f);
        counts.clear();
        auto victim = c.victim;
        all[static_cast<size_t>(c.killer)]->on["Update"] = [victim, &all](Hook& self) {
            // Removes the action before the kill, so it can fire only once. When the victim is the
            // hook itself, there is no later chance to do so.
            self.on.erase("Update");
            DestroyImmediate(victim(self, all));
        };
        w.Frame(0.01f);
        EXPECT_FALSE(refs[static_cast<size_t>(c.victimIndex)]);
        for (size_t i = 0; i < all.size(); ++i) {
            // The victim is left out because its count depends on its place in the order, and
            // because its pointer may no longer be read.
            if (static_cast<int>(i) == c.victimIndex) continue;
            EXPECT_EQ(Count(all[i]->id + ".Update"), 1) << all[i]->id << " still updates in that frame";
        }
        // Removes the survivors, so that their updates do not add to the counts of the next case.
        for (auto& r : refs)
            if (r) DestroyImmediate(r->gameObject());
    }
}

TEST_F(HazardTest, DestroyImmediateOfAPendingBehaviourInAwakeOrStart) {
    // A, B and C wake (and start) in one batch; A kills B in the middle of the batch.
    for (std::string phase : {"Awake", "Start"}) {
        SCOPED_TRACE(phase);
        counts.clear();
        Hook *a, *b, *c;
        {
            // This outer scope gathers the three hooks into one batch; without it each would wake
            // at the end of its own Add. It also leaves time to give A its action before anything
            // wakes.
            World::BuildScope scope(w);
            a = Add("A");
            b = Add("B");
            c = Add("C");
            a->on[phase] = [b](Hook&) { DestroyImmediate(b->gameObject()); };
        }
        Ref<Hook> rb = b;
        w.Frame(0.01f);
        EXPECT_FALSE(rb);
        // B must not start in either phase. Its Awake is not checked, since it has rightly run by
        // the time the phase is Start.
        EXPECT_EQ(Count("B.Start"), 0);
        EXPECT_EQ(Count("C.Awake"), 1);
        EXPECT_EQ(Count("C.Start"), 1) << "the rest of the batch still starts";
        DestroyImmediate(a->gameObject());
        DestroyImmediate(c->gameObject());
    }
}

TEST_F(HazardTest, DestroyingASiblingComponentWhileWakingSkipsNoComponent) {
    auto* go = GameObject::Create("obj");
    // Keeps the hooks asleep while they are added, so that SetActive(true) below wakes all three
    // in a single walk over the components.
    go->SetActive(false);
    // A leaves the component list during that walk. If B simply moved into A's slot, a walk by
    // index would step over it.
    Hook* a = Add("A", go, {{"OnEnable", [](Hook& self) { DestroyImmediate(&self); }}});
    Add("B", go);
    Add("C", go);
    Ref<Hook> ra = a;
    go->SetActive(true);
    EXPECT_FALSE(ra);
    for (const char* id : {"B", "C"}) {
        EXPECT_EQ(Count(std::string(id) + ".Awake"), 1) << id;
        EXPECT_EQ(Count(std::string(id) + ".OnEnable"), 1) << id;
    }
}

// Destroying the child leads to a kill of the parent, whose tree contains the child again. Objects
// already being destroyed must be passed over, or K would get its callbacks a second time.
TEST_F(HazardTest, EachCallbackOfADyingObjectRunsOnce) {
    // The child's OnDestroy destroys its parent at once: the parent's tree is already dying.
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    Add("P", parent);
    Add("K", child, {{"OnDestroy", [parent](Hook&) { DestroyImmediate(parent); }}});
    Ref<GameObject> rp = parent, rc = child;
    w.Frame(0.01f);
    // Unlike DestroyImmediate, this is carried out in the frame that follows, so the nested kill
    // happens inside the engine's own pass.
    Destroy(child);
    w.Frame(0.01f);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rp);
    EXPECT_EQ(Count("K.OnDisable"), 1);
    EXPECT_EQ(Count("K.OnDestroy"), 1);
    EXPECT_EQ(Count("P.OnDestroy"), 1);
}

// Callbacks of a dying object may still add to it. Whatever they add must go down with the object,
// without ever waking, or it would be left attached to something that no longer exists.
TEST_F(HazardTest, WhatTheCallbacksOfADyingObjectAddDiesWithIt) {
    struct Case {
        const char* what;
        const char* callback;
        bool addsComponent;  // else a child object
    };
    const Case cases[] = {
        {"a component added in OnDestroy", "OnDestroy", true},
        {"a component added in OnDisable", "OnDisable", true},
        {"a child created in OnDestroy", "OnDestroy", false},
        {"a child created in OnDisable", "OnDisable", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        counts.clear();
        Ref<Object> added;
        bool addsComponent = c.addsComponent;
        HazardTest* self = this;
        Hook* h = Add("V", nullptr, {{c.callback, [&added, addsComponent, self](Hook& v) {
                                          // Drops the action before adding anything, so that it
                                          // cannot run again in a later callback of the same
                                          // teardown.
                                          v.on.clear();
                                          if (addsComponent) {
                                              added = self->Add("New", v.gameObject());
                                              // several more, so the component list must grow
                                              for (int i = 0; i < 8; ++i) v.gameObject()->AddComponent<Hook>();
                                          } else {
                                              added = GameObject::Create("Orphan", v.transform());
                                          }
                                      }}});
        Ref<GameObject> rv = h->gameObject();
        w.Frame(0.01f);
        Destroy(h->gameObject());
        w.Frame(0.01f);
        EXPECT_FALSE(rv);
        EXPECT_FALSE(added) << "nothing is left behind on a destroyed object";
        EXPECT_EQ(Count("New.Awake"), 0) << "a component added to a dying object never wakes";
        EXPECT_EQ(GameObject::Find("Orphan"), nullptr);
    }
}

// A reverses the change while SetActive is still walking the tree. B comes after A on the same
// object and K sits on a child, so either may not have been reached when the state flips. All
// three must end in the state that was set last.
TEST_F(HazardTest, ActivationTogglesInsideEnableAndDisableSettle) {
    struct Case {
        const char* what;
        const char* callback;
        bool initiallyActive;
        bool finallyActive;
    };
    const Case cases[] = {
        {"OnEnable deactivates its object", "OnEnable", false, false},
        {"OnDisable reactivates its object", "OnDisable", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        counts.clear();
        auto* go = GameObject::Create("toggled");
        go->SetActive(c.initiallyActive);
        bool target = c.finallyActive;
        Hook* a = Add("A", go, {{c.callback, [target](Hook& self) {
                                     self.on.clear();
                                     self.gameObject()->SetActive(target);
                                 }}});
        Hook* b = Add("B", go);
        auto* child = GameObject::Create("child", go->transform());
        Hook* k = Add("K", child);
        // Starts the change whose callback A uses to reverse it: activation in the first case,
        // deactivation in the second.
        go->SetActive(!c.initiallyActive);
        EXPECT_EQ(go->activeSelf(), c.finallyActive);
        for (Hook* h : {a, b, k}) {
            EXPECT_EQ(h->isActiveAndEnabled(), c.finallyActive) << h->id;
            // Every OnEnable is matched by an OnDisable, or the component is live.
            int balance = Count(h->id + ".OnEnable") - Count(h->id + ".OnDisable");
            // When A ends live it has been enabled twice and disabled once, which leaves 1. A hook
            // that the walk never reached was enabled once and never disabled, which gives 1 as
            // well.
            EXPECT_EQ(balance, c.finallyActive ? 1 : 0) << h->id;
        }
        DestroyImmediate(go);
    }
}

// K1 moves to the top level while its parent's children are being enabled, so the child list
// shrinks under the walk. K2 would take its place at index 0 and be missed by a walk that goes on
// to index 1.
TEST_F(HazardTest, ReparentingInsideOnEnableSkipsNoSibling) {
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto* k1 = GameObject::Create("k1", parent->transform());
    auto* k2 = GameObject::Create("k2", parent->transform());
    auto* k3 = GameObject::Create("k3", parent->transform());
    Add("K1", k1, {{"OnEnable", [](Hook& self) { self.transform()->SetParent(nullptr); }}});
    Add("K2", k2);
    Add("K3", k3);
    parent->SetActive(true);
    EXPECT_EQ(Count("K2.OnEnable"), 1);
    EXPECT_EQ(Count("K3.OnEnable"), 1);
    EXPECT_EQ(parent->transform()->childCount(), 2);
}

TEST_F(HazardTest, RoutinesThatStopOrDestroyTheirOwner) {
    struct Runner : Behaviour {
        int steps = 0;
        // Read by the routine only after its first NextFrame, when StartCoroutine has long
        // returned and the handle has been assigned.
        RoutineHandle self;
        Routine StopsItself() {
            ++steps;
            co_await NextFrame{};
            ++steps;
            // The routine stops itself while it is running, so its frame has to survive until the
            // next co_await. The step before that point counts, the one after it must not.
            StopCoroutine(self);
            co_await NextFrame{};
            ++steps;  // never
        }
        Routine StopsAll() {
            co_await NextFrame{};
            ++steps;
            StopAllCoroutines();
            co_await WaitForSeconds{0.1f};
            ++steps;  // never
        }
        Routine DestroysItsObject() {
            co_await NextFrame{};
            DestroyImmediate(gameObject());
            ++steps;  // the behaviour is gone for the game but its memory lives to the end of the frame
            co_await NextFrame{};
            ++steps;  // never
        }
    };
    {
        auto* r = GameObject::Create("r")->AddComponent<Runner>();
        r->self = r->StartCoroutine(r->StopsItself());
        w.RunFor(0.2f);
        // One step before the first wait and one after it; a third would mean that the stopped
        // routine was resumed.
        EXPECT_EQ(r->steps, 2);
        r->steps = 0;
        r->StartCoroutine(r->StopsAll());
        w.RunFor(0.3f);
        EXPECT_EQ(r->steps, 1);
        // Stopped routines must also leave the world's list, not merely stay suspended in it.
        EXPECT_EQ(w.routineCount(), 0u);
    }
    {
        auto* go = GameObject::Create("d");
        Ref<GameObject> rg = go;
        auto* r = go->AddComponent<Runner>();
        r->StartCoroutine(r->DestroysItsObject());
        w.Frame(0.01f);
        w.Frame(0.01f);
        EXPECT_FALSE(rg);
        w.RunFor(0.1f);
        EXPECT_EQ(w.routineCount(), 0u);
    }
}

TEST_F(HazardTest, DeactivatingStopsRoutinesEvenIfReactivatedInTheSameFrame) {
    struct Ticker : Behaviour {
        int ticks = 0;
        Routine Tick() {
            while (true) {
                // Waits before counting, so starting the routine adds no tick by itself.
                co_await NextFrame{};
                ++ticks;
            }
        }
    };
    auto* go = GameObject::Create("t");
    auto* t = go->AddComponent<Ticker>();
    t->StartCoroutine(t->Tick());
    w.RunFor(0.1f);
    ASSERT_GT(t->ticks, 0);
    // A panel hidden and shown again before the routines run (a UI refresh does that).
    go->SetActive(false);
    // The object ends up active, just as it was, so a check made once per frame would see no
    // change. The routines have to be stopped by the deactivation itself.
    go->SetActive(true);
    int before = t->ticks;
    w.RunFor(0.1f);
    EXPECT_EQ(t->ticks, before);
    EXPECT_EQ(w.routineCount(), 0u);

    // Disabling only the behaviour leaves its routines running.
    t->StartCoroutine(t->Tick());
    // The object stays active here, which is what the routines depend on.
    t->SetEnabled(false);
    before = t->ticks;
    w.RunFor(0.1f);
    EXPECT_GT(t->ticks, before);
}

// Outer is suspended inside Inner, and Inner waits far longer than the world lives, so neither can
// finish by itself. Ending the world has to destroy both frames.
TEST(RoutineShutdown, AWorldEndingWhileARoutineWaitsOnAnInnerOneFreesBoth) {
    // Checked by LeakSanitizer in the sanitizer build: the inner frame used to leak.
    static int innerAlive = 0;
    // Lives in the frame of Inner, so its destructor shows when that frame is destroyed. The
    // counter is static because a local class cannot use the automatic variables of the function
    // around it.
    struct Guard {
        Guard() { ++innerAlive; }
        ~Guard() { --innerAlive; }
    };
    struct Waiter : Behaviour {
        Routine Inner() {
            Guard g;
            co_await WaitForSeconds{100.0f};
        }
        Routine Outer() { co_await Inner(); }
    };
    {
        World w;
        auto* b = GameObject::Create("w")->AddComponent<Waiter>();
        b->StartCoroutine(b->Outer());
        w.Frame(0.01f);
        // Confirms that the inner routine has started and is waiting; otherwise the final count of
        // 0 would prove nothing.
        EXPECT_EQ(innerAlive, 1);
    }
    EXPECT_EQ(innerAlive, 0);
}

#include <gtest/gtest.h>

#include "support/Recorder.h"

using namespace kv;
using kvtest::CallLog;
using kvtest::kFrame;
using kvtest::Recorder;
using Calls = std::vector<std::string>;

namespace {

// A subsystem that marks where the engine phases fall between the behaviour callbacks.
class PhaseMarks : public Subsystem {
public:
    CallLog* log = nullptr;
    void BeginFrame() override { log->calls.push_back("input"); }
    void FixedStep(float) override { log->calls.push_back("physics"); }
    void AfterUpdate() override { log->calls.push_back("tweens"); }
    void Render() override { log->calls.push_back("render"); }
    void EndFrame() override { log->calls.push_back("endframe"); }
};

class Spawner : public Behaviour {
public:
    CallLog* log = nullptr;
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        kvtest::AddRecorder(GameObject::Create("child"), *log, "C");
    }
};

}  // namespace

TEST(FrameOrder, OneFrameRunsThePhasesInOrder) {
    CallLog log;  // outlives the world, which logs as it shuts down
    World w;
    w.AddSubsystem<PhaseMarks>()->log = &log;
    auto* go = GameObject::Create("a");
    kvtest::AddRecorder(go, log, "A");
    EXPECT_EQ(log.Take(), (Calls{"A.Awake", "A.OnEnable"}));

    // 0.02 s of scaled time: exactly one fixed step this frame. Start waits for the frame and
    // FixedUpdate waits for Start, so the first frame has no FixedUpdate of A.
    w.Frame(0.02f);
    EXPECT_EQ(log.Take(), (Calls{"input", "physics", "A.Start", "A.Update", "tweens", "A.LateUpdate", "render",
                                 "endframe"}));
    w.Frame(0.02f);
    EXPECT_EQ(log.Take(),
              (Calls{"input", "A.FixedUpdate", "physics", "A.Update", "tweens", "A.LateUpdate", "render", "endframe"}));
}

TEST(FrameOrder, BehavioursCreatedOrEnabledDuringAFrameStartNextFrame) {
    struct Case {
        const char* what;
        std::function<void(World&, CallLog&)> act;
        Calls nextFrame;
    };
    std::vector<Case> cases = {
        {"created in Update",
         [](World& w, CallLog& log) {
             auto* s = GameObject::Create("spawner")->AddComponent<Spawner>();
             s->log = &log;
             w.Frame(kFrame);  // Spawner starts; its Update creates C
         },
         Calls{"C.Start", "C.Update", "C.LateUpdate"}},
        {"enabled between frames",
         [](World& w, CallLog& log) {
             auto* go = GameObject::Create("b");
             auto* r = kvtest::AddRecorder(go, log, "B");
             r->SetEnabled(false);
             w.Frame(kFrame);
             r->SetEnabled(true);
         },
         Calls{"B.Start", "B.Update", "B.LateUpdate"}},
        {"object activated between frames",
         [](World& w, CallLog& log) {
             auto* go = GameObject::Create("d");
             go->SetActive(false);
             kvtest::AddRecorder(go, log, "D");
             w.Frame(kFrame);
             go->SetActive(true);
         },
         Calls{"D.Start", "D.Update", "D.LateUpdate"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        CallLog log;
        World w;
        c.act(w, log);
        auto before = log.Take();
        // Whatever woke it up, Awake and OnEnable came before the frame that starts it.
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(before.back().substr(2), "OnEnable");
        w.Frame(0.01f);  // no fixed step in this frame
        EXPECT_EQ(log.Take(), c.nextFrame);
    }
}

TEST(FrameOrder, ASpawnFromAFixedStepStartsInTheSameFrame) {
    // Made before the Start phase (a trigger spawning a pickup): started and updated at once.
    // Made in Update: waits for the next frame.
    struct FixedSpawner : Behaviour {
        CallLog* log = nullptr;
        bool done = false;
        void FixedUpdate() override {
            if (done) return;
            done = true;
            kvtest::AddRecorder(GameObject::Create("fixed"), *log, "F");
        }
    };
    CallLog log;
    World w;
    auto* f = GameObject::Create("f")->AddComponent<FixedSpawner>();
    f->log = &log;
    GameObject::Create("u")->AddComponent<Spawner>()->log = &log;
    w.Frame(0.01f);  // both start; no fixed step yet; the Update spawner makes C
    EXPECT_EQ(log.Take(), (Calls{"C.Awake", "C.OnEnable"}));
    w.Frame(0.02f);
    EXPECT_EQ(log.Take(), (Calls{"F.Awake", "F.OnEnable", "C.Start", "F.Start", "C.Update", "F.Update",
                                 "C.LateUpdate", "F.LateUpdate"}));
}

TEST(FrameOrder, InactiveObjectsSleepUntilActivated) {
    CallLog log;  // outlives the world, which logs as it shuts down
    World w;
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    parent->SetActive(false);
    kvtest::AddRecorder(child, log, "K");
    w.Frame(kFrame);
    EXPECT_TRUE(log.Take().empty()) << "no Awake while the parent is inactive";

    parent->SetActive(true);
    EXPECT_EQ(log.Take(), (Calls{"K.Awake", "K.OnEnable"}));
    w.Frame(0.01f);
    EXPECT_EQ(log.Take(), (Calls{"K.Start", "K.Update", "K.LateUpdate"}));
    parent->SetActive(false);
    EXPECT_EQ(log.Take(), (Calls{"K.OnDisable"}));
    w.Frame(0.01f);
    EXPECT_TRUE(log.Take().empty());
}

TEST(FrameOrder, DestroyTakesEffectAtTheEndOfTheFrame) {
    CallLog log;  // outlives the world, which logs as it shuts down
    World w;
    auto* go = GameObject::Create("victim");
    Recorder* r = kvtest::AddRecorder(go, log, "V");
    Ref<Recorder> ref = r;
    w.Frame(0.005f);
    log.Clear();
    Destroy(go);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    w.Frame(0.01f);
    // The rest of the frame still runs it; the removal comes at the end.
    EXPECT_EQ(log.Take(), (Calls{"V.Update", "V.LateUpdate", "V.OnDisable", "V.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameObject::Find("victim"), nullptr);
}

TEST(FrameOrder, DelayedDestroyWaitsForScaledTime) {
    World w;
    auto* go = GameObject::Create("later");
    Ref<GameObject> ref = go;
    Destroy(go, 0.5f);
    w.RunFor(0.4f);
    EXPECT_TRUE(ref);
    w.RunFor(0.2f);
    EXPECT_FALSE(ref);
}

TEST(FrameOrder, FixedStepsFollowScaledTimeAndAreCapped) {
    World w;
    struct Counter : Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    w.Frame(0.0f);  // Start
    w.RunFor(1.0f, 1.0f / 60.0f);
    EXPECT_NEAR(c->steps, 50, 1);
    c->steps = 0;
    Time::SetTimeScale(0.5f);
    w.RunFor(1.0f, 1.0f / 60.0f);
    EXPECT_NEAR(c->steps, 25, 1);
    c->steps = 0;
    Time::SetTimeScale(1.0f);
    w.Frame(5.0f);  // a stall: the frame is capped at a third of a second
    EXPECT_LE(c->steps, Time::kMaxFixedStepsPerFrame);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6);
}

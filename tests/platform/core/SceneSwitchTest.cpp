// Scene switches requested at awkward moments, and objects that cross the line between the scene
// being unloaded and the objects kept across loads.
#include <gtest/gtest.h>

#include "support/Recorder.h"

using namespace kv;
using kvtest::CallLog;

namespace {

// Starts each test in scene A with empty counts, so that built holds only the builds the test
// itself causes. The builders capture this and write to built, which is declared before the world
// and therefore destroyed after it.
class SceneSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::RegisterScene("A", 0, [this](Scene&) {
            ++built["A"];
            GameObject::Create("InA");
        });
        SceneManager::RegisterScene("B", 1, [this](Scene&) {
            ++built["B"];
            GameObject::Create("InB");
        });
        SceneManager::RegisterScene("C", 2, [this](Scene&) { ++built["C"]; });
        w.LoadSceneNow("A");
        // Loading A has just run its builder, and that run must not show up in a test's counts.
        built.clear();
    }
    std::map<std::string, int> built;
    CallLog log;  // outlives the world
    World w;
};

// Spawns a new root object into its own (unloading) scene when it is destroyed.
class SpawnOnDestroy : public Behaviour {
public:
    // Has to be set before the object is destroyed, because OnDestroy dereferences it.
    CallLog* log = nullptr;
    void OnDestroy() override { kvtest::AddRecorder(GameObject::Create("Spawned"), *log, "S"); }
};

}  // namespace

TEST_F(SceneSwitchTest, RequestsInOneFrameOrDuringABuildSwitchOnceEach) {
    // Two requests in one frame: the last one wins and only it is built.
    SceneManager::LoadScene("B");
    SceneManager::LoadScene("C");
    w.Frame(kvtest::kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "C");
    // Comparing the whole map also proves that B was never built: a run of its builder would have
    // left a "B" entry.
    EXPECT_EQ(built, (std::map<std::string, int>{{"C", 1}}));

    // A builder that asks for another scene: that one follows at the end of the next frame.
    built.clear();
    SceneManager::RegisterScene("Redirect", 3, [this](Scene&) {
        ++built["Redirect"];
        SceneManager::LoadScene("B");
    });
    SceneManager::LoadScene("Redirect");
    w.Frame(kvtest::kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Redirect");
    w.Frame(kvtest::kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    // A count of 1 for each shows that the frame which switches to B does not build Redirect
    // again.
    EXPECT_EQ(built, (std::map<std::string, int>{{"Redirect", 1}, {"B", 1}}));
}

TEST_F(SceneSwitchTest, ABuilderThatSwitchesAtOnceFinishesItsOwnSceneFirst) {
    SceneManager::RegisterScene("Eager", 3, [this](Scene& s) {
        GameObject::Create("BeforeRequest");
        // Called from inside a builder, this does not switch on the spot. Eager stays active and
        // still receives "AfterRequest"; B takes over in the next frame, and the objects of Eager
        // go then.
        w.LoadSceneNow("B");
        GameObject::Create("AfterRequest");
        EXPECT_EQ(s.name(), "Eager") << "the scene being built stays the active one";
    });
    ASSERT_TRUE(w.LoadSceneNow("Eager"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Eager");
    EXPECT_NE(GameObject::Find("BeforeRequest"), nullptr);
    EXPECT_NE(GameObject::Find("AfterRequest"), nullptr);
    w.Frame(kvtest::kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    EXPECT_EQ(GameObject::Find("AfterRequest"), nullptr);
}

TEST_F(SceneSwitchTest, ObjectsMadeWhileTheSceneUnloadsGoWithIt) {
    {
        World::BuildScope scope(w);
        GameObject::Create("Spawner")->AddComponent<SpawnOnDestroy>()->log = &log;
    }
    SceneManager::LoadScene("B");
    w.Frame(kvtest::kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    // Passing true makes the search cover inactive objects as well, so a null result means the
    // object is gone and not just switched off.
    EXPECT_EQ(w.Find("Spawned", true), nullptr);
    // It woke up, so it is told that it goes.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"S.Awake", "S.OnEnable", "S.OnDisable", "S.OnDestroy"}));
}

// Runs each arrangement through the same switch from A to B. What decides is the scene of the root
// at the time of the switch, not whether the object itself was once passed to DontDestroyOnLoad.
TEST_F(SceneSwitchTest, AnObjectBelongsToTheSceneOfItsRoot) {
    struct Case {
        const char* what;
        // Builds the hierarchy in scene A; returns the object to watch and whether it survives B.
        std::function<GameObject*(void)> arrange;
        bool survives;
    };
    const Case cases[] = {
        {"a scene object moved under a kept object is kept",
         [] {
             auto* keeper = GameObject::Create("Keeper");
             DontDestroyOnLoad(keeper);
             auto* moved = GameObject::Create("Moved");
             moved->transform()->SetParent(keeper->transform());
             return moved;
         },
         true},
        {"a kept object moved under a scene object goes with the scene",
         [] {
             auto* kept = GameObject::Create("Kept");
             DontDestroyOnLoad(kept);
             auto* holder = GameObject::Create("Holder");
             // The root is now Holder, which belongs to scene A, so the earlier DontDestroyOnLoad
             // on the child no longer helps it.
             kept->transform()->SetParent(holder->transform());
             return kept;
         },
         false},
        {"a kept object moved out of a kept tree stays kept",
         [] {
             auto* keeper = GameObject::Create("Keeper");
             auto* part = GameObject::Create("Part", keeper->transform());
             DontDestroyOnLoad(keeper);
             // Part was below Keeper when the tree was marked. Becoming a root of its own does not
             // send it back to scene A.
             part->transform()->SetParent(nullptr);
             return part;
         },
         true},
        {"keeping a child keeps its whole tree",
         [] {
             auto* root = GameObject::Create("Root");
             auto* child = GameObject::Create("Child", root->transform());
             DontDestroyOnLoad(child);
             // Returns the root although only the child was marked, to show that the mark reaches
             // upwards too.
             return root;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before this one left B active, so A is loaded afresh for each arrangement.
        w.LoadSceneNow("A");
        // A Ref turns false when its object is destroyed, so it can be tested after the switch,
        // where a raw pointer might dangle.
        Ref<GameObject> watched = c.arrange();
        // Read before the switch and used afterwards only if the watched object survived; in the
        // case that loses its object, the parent is gone too.
        Transform* parent = watched->transform()->parent();
        SceneManager::LoadScene("B");
        w.Frame(kvtest::kFrame);
        ASSERT_EQ(SceneManager::ActiveSceneName(), "B");
        EXPECT_EQ(static_cast<bool>(watched), c.survives);
        if (watched) {
            EXPECT_EQ(watched->transform()->parent(), parent) << "the hierarchy is kept";
            if (parent) {
                EXPECT_EQ(parent->GetChild(0)->gameObject(), watched.get());
            }
            EXPECT_EQ(watched->scene(), &w.persistentScene());
            // A kept object would live on into the next case. Destroying from the root removes the
            // whole tree, for example Keeper together with Moved.
            DestroyImmediate(watched->transform()->root()->gameObject());
        }
    }
}

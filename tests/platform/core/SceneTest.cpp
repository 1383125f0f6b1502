/*
 * Checks scene loading by name, by position and spread over several frames, and the lookup of
 * objects by parent path. The tests register scenes with builder callbacks, request a switch and
 * then run frames, because LoadScene only files a request that a later frame carries out. The
 * active scene's name and the objects that can be found show the result.
 */
#include <gtest/gtest.h>

#include "support/Recorder.h"

using namespace kv;

TEST(Scenes, LoadByNameOrPositionKeepsOnlyPersistentObjects) {
    // Declared before the world so that it outlives the recorder that writes to it.
    kvtest::CallLog log;
    World w;
    SceneManager::RegisterScene("Boot", 0, [&](Scene&) {
        auto* keeper = GameObject::Create("Keeper");
        kvtest::AddRecorder(keeper, log, "K");
        DontDestroyOnLoad(keeper);
        GameObject::Create("BootOnly");
    });
    SceneManager::RegisterScene("Menu", 1, [&](Scene&) { GameObject::Create("MenuOnly"); });
    ASSERT_TRUE(w.LoadSceneNow("Boot"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Boot");
    EXPECT_NE(GameObject::Find("BootOnly"), nullptr);

    EXPECT_TRUE(SceneManager::LoadScene(1));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Boot") << "the switch waits for the end of the frame";
    w.Frame(kvtest::kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
    EXPECT_EQ(GameObject::Find("BootOnly"), nullptr);
    EXPECT_NE(GameObject::Find("MenuOnly"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);

    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene(7));
    // The frame is run to show that the two refused requests left no switch pending.
    w.Frame(kvtest::kFrame);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Menu");
}

TEST(Scenes, AsyncLoadReportsProgressThenSwitches) {
    World w;
    w.asyncLoadSeconds = 0.5f;
    SceneManager::RegisterScene("A", 0, [](Scene&) {});
    SceneManager::RegisterScene("B", 1, [](Scene&) { GameObject::Create("InB"); });
    w.LoadSceneNow("A");
    auto op = SceneManager::LoadSceneAsync("B");
    ASSERT_TRUE(op);
    std::vector<float> seen;
    // The cap of 120 frames makes a load that never completes fail at the assertion below and not
    // hang the test.
    for (int i = 0; i < 120 && !op->isDone(); ++i) {
        w.Frame(kvtest::kFrame);
        // Progress is stored only while the load is unfinished, so the last entry belongs to the
        // frame just before the switch.
        if (!op->isDone()) seen.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    ASSERT_GE(seen.size(), 3u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_FLOAT_EQ(seen.back(), 0.9f) << "the last frame before the switch shows 0.9";
    EXPECT_LT(seen.front(), 0.9f);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
}

TEST(Scenes, FindNarrowsByParentPath) {
    World w;
    auto* a = GameObject::Create("Panel");
    auto* b = GameObject::Create("Other");
    GameObject::Create("Label", a->transform());
    auto* lb = GameObject::Create("Label", b->transform());
    // Both parents have a child called "Label"; the parent part of the path picks the one under b.
    EXPECT_EQ(GameObject::Find("Other/Label"), lb);
    EXPECT_EQ(GameObject::Find("Nope/Label"), nullptr);
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("Other/Label"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(w.Find("Other/Label", true), lb);
}

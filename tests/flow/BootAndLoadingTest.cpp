/*
 * Steps a simulated game world through the boot, loading and multiplayer scenes, and checks how
 * the flow settings are read and how hints are picked. The scene tests start a scene by name,
 * advance time and look at the active scene or its texts. LoadingScene::NextScene is a static that
 * names the destination, so it has to be set before the loading scene starts. The settings tests
 * instead point kv::Assets at a folder of their own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "flow/AdController.h"
#include "flow/LoadingPage.h"
#include "flow/LoadingScene.h"
#include "flow/SceneNames.h"
#include "gamesupport/GameWorld.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "scenes/FlowScenes.h"

TEST(LoadingLabel, ShowsProgressInGeneralNumberForm) {
    struct Case {
        float progress;
        const char* label;
    };
    // The percentage keeps at most seven significant digits and drops trailing zeros, so 0.3333333
    // gives 33.33333 and 0.9 gives 90.
    const Case cases[] = {{0.9f, "Loading 90%"}, {0.5f, "Loading 50%"}, {0.123f, "Loading 12.3%"},
                          {0.0f, "Loading 0%"},  {0.05f, "Loading 5%"}, {0.3333333f, "Loading 33.33333%"}};
    for (const Case& c : cases) EXPECT_EQ(LoadingScene::LabelFor(c.progress), c.label) << c.progress;
}

TEST(Boot, OpensTheMenuThreeSecondsAfterStart) {
    kvtest::GameWorld g;
    g.Start(SceneNames::kBoot);
    // The two steps end at 2.9 and 3.1 seconds, on either side of the switch.
    g.Step(2.9f);
    EXPECT_EQ(kv::SceneManager::ActiveSceneName(), SceneNames::kBoot);
    g.Step(0.2f);
    EXPECT_EQ(kv::SceneManager::ActiveSceneName(), SceneNames::kMenu);
    ASSERT_TRUE(AdController::instance) << "the controller survives the switch";
    EXPECT_EQ(AdController::instance->adTime, 30);
    EXPECT_FALSE(AdController::instance->adMobInterstitialId.empty());
    EXPECT_NE(g.world.Find("AdController"), nullptr);
}

namespace {
// Reads the loading screen when the frame is drawn: what the player sees.
class LabelWatcher : public kv::Subsystem {
public:
    // Entries with the same index in the two lists come from the same frame. Both lists grow only
    // when the text changes, so a label held for many frames is stored once.
    std::vector<std::string> labels;
    std::vector<float> fills;
    void Render() override {
        kv::GameObject* label = world->Find("m_Text");
        kv::GameObject* bar = world->Find("loadingBar");
        // Frames without the loading screen, such as those after the next scene has replaced it,
        // record nothing.
        if (!label || !bar) return;
        std::string text = label->GetComponent<kv::Text>()->text();
        if (labels.empty() || labels.back() != text) {
            labels.push_back(text);
            fills.push_back(bar->GetComponent<kv::Image>()->fillAmount());
        }
    }
};
}  // namespace

TEST(Loading, LabelAndBarFollowTheLoadAndTheSceneReplacesIt) {
    kvtest::GameWorld g;
    // Added before the start so that the first label, Loading 0%, is not missed.
    auto* watcher = g.world.AddSubsystem<LabelWatcher>();
    LoadingScene::NextScene = SceneNames::kBeach;
    g.Start(SceneNames::kLoading);
    EXPECT_TRUE(g.WaitScene(SceneNames::kBeach, 10.0f));
    const auto& labels = watcher->labels;
    ASSERT_GE(labels.size(), 10u);
    EXPECT_EQ(labels.front(), "Loading 0%");
    EXPECT_EQ(labels.back(), "Loading 90%") << "the done test comes first: 100% is never shown";
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_EQ(labels[i], LoadingScene::LabelFor(watcher->fills[i])) << "label and bar agree";
    EXPECT_FLOAT_EQ(watcher->fills.back(), 0.9f);
}

TEST(Loading, AnUnknownSceneIsLoggedAndTheMenuOpens) {
    kvtest::GameWorld g;
    kv::Log::Capture capture;
    LoadingScene::NextScene = "NoSuchScene";
    g.Start(SceneNames::kLoading);
    EXPECT_TRUE(g.WaitScene(SceneNames::kMenu, 5.0f));
    EXPECT_TRUE(capture.Contains("NoSuchScene"));
    EXPECT_EQ(LoadingScene::NextScene, "NoSuchScene") << "the static keeps the value it was given";
}

namespace {
// A scratch assets folder with the two flow files; the real one comes back at the end.
class FlowFiles : public ::testing::Test {
protected:
    void SetUp() override {
        saved = kv::Assets::Directory();
        dir = std::filesystem::temp_directory_path() /
              ("korvane-flow-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // The hints stay valid throughout, so a load error can only come from ads.json.
        std::ofstream(dir / "hints.json") << R"({"hints": ["one"]})";
        kv::Assets::SetDirectory(dir);
    }
    void TearDown() override {
        // The shared directory is put back before the folder goes, so kv::Assets does not point at
        // a deleted path.
        kv::Assets::SetDirectory(saved);
        std::filesystem::remove_all(dir);
    }
    void Ads(const std::string& json) { std::ofstream(dir / "ads.json") << json; }
    std::filesystem::path saved, dir;
};
}  // namespace

TEST_F(FlowFiles, AdTimeIsZeroWhenNotSetAndWholeSecondsWhenSet) {
    struct Case {
        const char* json;
        bool ok;
        int adTime;
    };
    // Absent settings are accepted and leave adTime at 0, while a present one of the wrong type
    // fails the load: text or a fraction for adTime, or a number as an id. The adTime column is
    // not compared for failing cases.
    const Case cases[] = {
        {R"({"adMobInterstitialId": "i", "adMobBannerId": "b", "adMobRewardId": "r"})", true, 0},
        {R"({"adMobInterstitialId": "i", "adTime": 45})", true, 45},
        {R"({"adTime": "thirty"})", false, 0},
        {R"({"adTime": 2.5})", false, 0},
        {R"({"adMobBannerId": 7})", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Ads(c.json);
        FlowData data;
        std::string error;
        EXPECT_EQ(LoadFlowData(data, &error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(data.adTime, c.adTime);
        } else {
            EXPECT_NE(error.find("ads.json"), std::string::npos) << error;
        }
        // The controller's own reader agrees and never throws on a wrong type.
        AdController controller;
        EXPECT_EQ(controller.LoadConfig((dir / "ads.json").string(), &error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(controller.adTime, c.adTime);
        }
    }
}

TEST(LoadingPage, PicksAHintEachTimeItBecomesActive) {
    kvtest::GameWorld g;
    auto* go = kv::GameObject::Create("page");
    // The page is inactive while it is set up, because activating it is what draws a hint, and by
    // then the label and HelpText must be there.
    go->SetActive(false);
    auto* label = kv::GameObject::Create("hint")->AddComponent<kv::Text>();
    auto* page = go->AddComponent<LoadingPage>();
    page->Hint_txt = label;
    page->HelpText = {"only hint"};
    go->SetActive(true);
    EXPECT_EQ(label->text(), "only hint");

    page->HelpText = {"a", "b", "c", "d"};
    std::set<int> drawn;
    // With even draws, the chance that sixty of them miss one of the four hints is about 4 times
    // 0.75 to the power 60, roughly one in eight million.
    for (int i = 0; i < 60; ++i) {
        go->SetActive(false);
        go->SetActive(true);
        drawn.insert(page->lastHint);
        EXPECT_EQ(label->text(), page->HelpText[static_cast<size_t>(page->lastHint)]);
    }
    EXPECT_EQ(drawn.size(), 4u) << "every hint comes up";
}

TEST(Multiplayer, SaysItIsNotAvailableAndGoesHome) {
    kvtest::GameWorld g;
    g.Start(SceneNames::kMultiplayer);
    g.Step(0.1f);
    EXPECT_EQ(g.TextOf("Message"), "Multiplayer is not available in this build.");
    ASSERT_TRUE(g.Click("home"));
    // The click asks for the menu; this step gives the switch time to take effect.
    g.Step(0.1f);
    EXPECT_EQ(kv::SceneManager::ActiveSceneName(), SceneNames::kMenu);
}

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "ads/AdmobManager.h"
#include "ads/AdsIAPBridge.h"
#include "flow/AdController.h"
#include "gamesupport/GameWorld.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdTestSupport.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/app/Script.h"
#include "scenes/DumyGame.h"

using Kind = kv::ads::SimulatedAdNetwork::Kind;

namespace {

class DumyGamePanel : public ::testing::Test {
protected:
    DumyGamePanel() : network(std::make_shared<kv::ads::SimulatedAdNetwork>(kvtest::QuickSettings())) {
        kv::ads::SetNetwork(network);
        AdsIAPBridge::rewardType = 0;
        g.world.RegisterScene("DumyGame", 90, BuildDumyGame);
    }
    ~DumyGamePanel() override { kv::ads::SetNetwork(nullptr); }
    bool Active(const std::string& name) {
        kv::GameObject* go = g.world.Find(name, true);
        return go && go->activeInHierarchy();
    }
    const kv::ads::SimulatedAdNetwork::Counters& Count(Kind kind) { return network->counters(kind); }

    std::shared_ptr<kv::ads::SimulatedAdNetwork> network;
    kvtest::GameWorld g;
};

TEST_F(DumyGamePanel, OpenedOnItsOwnItBringsItsConfigurationAndStays) {
    g.Start("DumyGame");
    g.Step(4.0f);
    EXPECT_EQ(g.world.activeScene().name(), "DumyGame") << "the stand-in configuration opens no menu";
    ASSERT_TRUE(AdmobManager::instance);
    ASSERT_TRUE(AdController::instance);
    EXPECT_EQ(AdController::instance->adMobInterstitialId, "korvane-test/interstitial-0001");
    EXPECT_EQ(Count(Kind::Interstitial).loads, 1);
    EXPECT_EQ(Count(Kind::Rewarded).loads, 1);
    for (const char* name : {"ButtonShowBanner", "ButtonHideBanner", "ButtonShowInterestitial",
                             "ButtonShowRewardVideo", "ButtonShowMediumBanner", "ButtonHideMediumBanner"})
        EXPECT_TRUE(Active(name)) << name;
}

TEST_F(DumyGamePanel, EachButtonRunsItsOperation) {
    g.Start("DumyGame");
    g.Step(1.0f);
    AdmobManager* m = AdmobManager::instance;
    ASSERT_NE(m, nullptr);

    ASSERT_TRUE(g.Click("ButtonShowBanner"));
    ASSERT_NE(m->bannerView, nullptr);
    EXPECT_EQ(Count(Kind::Banner).shows, 0);
    ASSERT_TRUE(g.Click("ButtonShowBanner"));
    ASSERT_TRUE(g.Click("ButtonHideBanner"));
    ASSERT_TRUE(g.Click("ButtonShowMediumBanner"));
    ASSERT_NE(m->adMediumBanner, nullptr);
    EXPECT_EQ(m->adMediumBanner->size(), kv::ads::AdSize::MediumRectangle);
    ASSERT_TRUE(g.Click("ButtonHideMediumBanner"));
    EXPECT_EQ(Count(Kind::Banner).created, 2);
    EXPECT_EQ(Count(Kind::Banner).shows, 1);
    EXPECT_EQ(Count(Kind::Banner).hides, 2);

    ASSERT_TRUE(g.Click("ButtonShowInterestitial"));
    g.Step(0.1f);
    EXPECT_TRUE(Active("TestInterstitial"));
    g.Step(3.0f);
    ASSERT_TRUE(g.Click("CloseTestInterstitial"));
    EXPECT_FALSE(Active("TestInterstitial"));

    AdsIAPBridge::rewardType = 3;
    ASSERT_TRUE(g.Click("ButtonShowRewardVideo"));
    EXPECT_EQ(AdsIAPBridge::rewardType, 1);
    g.Step(0.1f);
    EXPECT_TRUE(Active("TestRewardedVideo"));
}

TEST_F(DumyGamePanel, TheAdsPanelScriptPassesOnThePanel) {
    kv::ScriptParseResult parsed =
        kv::ParseScriptFile(std::string(KORVANE_SOURCE_DIR) + "/tests/scripts/ads_panel.kvs");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    kv::ScriptRunner runner(parsed.commands, {});
    g.Start("DumyGame");
    for (int i = 0; i < 60 * 30 && runner.Step(g.world) == kv::ScriptRunner::Status::Running; ++i)
        g.world.Frame(g.frame);
    EXPECT_EQ(runner.status(), kv::ScriptRunner::Status::Finished) << runner.failure();
}

// Needs the game to register "DumyGame" and start in it from the command line.
TEST(AdsPanelScript, ShowsAndClosesAnInterstitialInTheRealGame) {
    std::string cmd = std::string("\"") + KORVANE_BINARY + "\" --headless --scene DumyGame --data-dir \"" +
                      testing::TempDir() + "korvane-ads-panel\" --script \"" + KORVANE_SOURCE_DIR +
                      "/tests/scripts/ads_panel.kvs\" 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

}  // namespace

/*
 * Exercises the DumyGame scene at two levels. The fixture tests build it in this process, click
 * its buttons and compare the manager's banners, the network's counters and the status text. The
 * remaining tests start the real game as a child process with a script and judge it by exit status
 * and output. The in-process tests share the installed network and AdsIAPBridge::rewardType, which
 * the fixture sets before a scene starts.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ads/AdmobManager.h"
#include "ads/AdsIAPBridge.h"
#include "flow/AdController.h"
#include "gamesupport/GameWorld.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdTestSupport.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ads/SimulatedBannerView.h"
#include "platform/app/Script.h"
#include "scenes/DumyGame.h"
#include "support/GameProcess.h"

using Kind = kv::ads::SimulatedAdNetwork::Kind;

namespace {

// Installs a fresh simulated network for each test and takes it out again afterwards, so counters
// start at zero and nothing carries over.
class DumyGamePanel : public ::testing::Test {
protected:
    DumyGamePanel() : network(std::make_shared<kv::ads::SimulatedAdNetwork>(kvtest::QuickSettings())) {
        kv::ads::SetNetwork(network);
        AdsIAPBridge::rewardType = 0;
        g.world.RegisterScene("DumyGame", 90, BuildDumyGame);
    }
    ~DumyGamePanel() override { kv::ads::SetNetwork(nullptr); }
    // False for a missing object as well as for one switched off, itself or through a parent.
    bool Active(const std::string& name) {
        kv::GameObject* go = g.world.Find(name, true);
        return go && go->activeInHierarchy();
    }
    const kv::ads::SimulatedAdNetwork::Counters& Count(Kind kind) { return network->counters(kind); }

    // Kept here as well as in SetNetwork so that the tests can read its counters. Declared before
    // g, it is destroyed after the world.
    std::shared_ptr<kv::ads::SimulatedAdNetwork> network;
    kvtest::GameWorld g;
};

TEST_F(DumyGamePanel, OpenedOnItsOwnItBringsItsConfigurationAndStays) {
    g.Start("DumyGame");
    // Past the three seconds after which an AdController otherwise opens build position 1, so the
    // scene name checked next is decisive.
    g.Step(4.0f);
    EXPECT_EQ(g.world.activeScene().name(), "DumyGame") << "the stand-in configuration opens no menu";
    ASSERT_TRUE(AdmobManager::instance);
    ASSERT_TRUE(AdController::instance);
    EXPECT_EQ(AdController::instance->adMobInterstitialId, "korvane-test/interstitial-0001");
    EXPECT_EQ(Count(Kind::Interstitial).loads, 1);
    EXPECT_EQ(Count(Kind::Rewarded).loads, 1);
    // The match is exact, down to the three spaces between the two parts of the status line.
    EXPECT_NE(g.TextOf("adStatus").find("interstitial: loaded   rewarded video: loaded"), std::string::npos)
        << g.TextOf("adStatus");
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
    // The first click creates the banner and starts its load without a show call, so the counter
    // stays at 0.
    EXPECT_EQ(Count(Kind::Banner).shows, 0);
    ASSERT_TRUE(g.Click("ButtonShowMediumBanner"));
    ASSERT_NE(m->adMediumBanner, nullptr);
    EXPECT_EQ(m->adMediumBanner->size(), kv::ads::AdSize::MediumRectangle);
    // Loads take about half a second under QuickSettings; after that both banners appear by
    // themselves.
    g.Step(0.6f);
    // Each hide and show button acts on its own banner and leaves the other as it is.
    auto visible = [](const std::shared_ptr<kv::ads::BannerView>& banner) {
        // The cast is unchecked. It holds because the fixture's network is the simulated one,
        // whose banners are of this type.
        return static_cast<kv::ads::SimulatedBannerView*>(banner.get())->visible();
    };
    ASSERT_TRUE(visible(m->bannerView) && visible(m->adMediumBanner)) << "both show once loaded";
    ASSERT_TRUE(g.Click("ButtonHideMediumBanner"));
    EXPECT_TRUE(visible(m->bannerView));
    EXPECT_FALSE(visible(m->adMediumBanner));
    ASSERT_TRUE(g.Click("ButtonHideBanner"));
    EXPECT_FALSE(visible(m->bannerView));
    ASSERT_TRUE(g.Click("ButtonShowBanner"));
    EXPECT_TRUE(visible(m->bannerView));
    EXPECT_FALSE(visible(m->adMediumBanner));
    ASSERT_TRUE(g.Click("ButtonShowMediumBanner"));
    EXPECT_TRUE(visible(m->adMediumBanner));
    // The first click on each show button created a banner and the second called show. Two banners
    // therefore give 2 created, 2 shows and 2 hides; appearing after the load adds nothing to
    // shows.
    EXPECT_EQ(Count(Kind::Banner).created, 2);
    EXPECT_EQ(Count(Kind::Banner).shows, 2);
    EXPECT_EQ(Count(Kind::Banner).hides, 2);

    ASSERT_TRUE(g.Click("ButtonShowInterestitial"));
    g.Step(0.1f);
    EXPECT_TRUE(Active("TestInterstitial"));
    // With the 0.1 s before it this makes 3.1 s, enough to outlast the delay before the
    // interstitial can be closed.
    g.Step(3.0f);
    ASSERT_TRUE(g.Click("CloseTestInterstitial"));
    EXPECT_FALSE(Active("TestInterstitial"));
    // Time for the close to reach the manager and the label, but well short of the 2 s until the
    // next request, so the status must read not loaded.
    g.Step(0.1f);
    EXPECT_NE(g.TextOf("adStatus").find("interstitial: not loaded"), std::string::npos)
        << "shown once, it cannot show again until the next request: " << g.TextOf("adStatus");

    // A leftover type that the button has to overwrite with 1.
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
    // At most 1800 frames, thirty seconds at 60 frames a second. A script that never gets past a
    // wait leaves the status at Running and fails the check below instead of hanging the test.
    for (int i = 0; i < 60 * 30 && runner.Step(g.world) == kv::ScriptRunner::Status::Running; ++i)
        g.world.Frame(g.frame);
    EXPECT_EQ(runner.status(), kv::ScriptRunner::Status::Finished) << runner.failure();
}

// A scratch path of this test process: other test runs on the machine use their own.
std::string Scratch(const std::string& name) {
    // Process 4321 with the name "ads-panel" gets "korvane-4321-ads-panel" in the temporary
    // folder.
    return testing::TempDir() + "korvane-" + std::to_string(::getpid()) + "-" + name;
}

using GameRun = kvtest::GameProcess;

// Runs the game headless in the test panel with a script and the extra options, in a data folder
// of its own (test programs run in parallel).
GameRun RunGame(const std::string& name, const std::string& script, const std::string& options) {
    // The paths are quoted because they may contain spaces. The options go in unquoted, so one
    // string can carry several of them.
    GameRun run = kvtest::RunGameProcess("--headless --scene DumyGame --data-dir \"" + Scratch(name) + "\" --script \"" +
                                         script + "\" " + options);
    // With an error code remove_all does not throw, so a failed clean-up cannot hide the result
    // already held in run.
    std::error_code ignored;
    std::filesystem::remove_all(Scratch(name), ignored);
    return run;
}

// Needs the game to register "DumyGame" and start in it from the command line.
TEST(AdsPanelScript, ShowsAndClosesAnInterstitialInTheRealGame) {
    GameRun run = RunGame("ads-panel", std::string(KORVANE_SOURCE_DIR) + "/tests/scripts/ads_panel.kvs", "");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST(AdsOption, ChoosesTheAdvertNetworkOfTheRun) {
    struct Case {
        const char* mode;
        bool shows;           // the interstitial asked for after a second appears
        const char* failure;  // why every load fails, or null
    };
    // A load can succeed or fail for one of two reasons; each mode pairs the expected screen with
    // the expected reason.
    const Case cases[] = {{"test", true, nullptr},
                          {"off", false, "no connection to the advert network"},
                          {"fail", false, "the network failed the request"}};
    for (const Case& c : cases) {
        const std::string script = Scratch(std::string("ads-") + c.mode + ".kvs");
        {
            // The block closes the stream, so the whole script is on disk before the game opens
            // it.
            std::ofstream out(script);
            // The expectation is written into the script: for "off" the line reads "expect-active
            // TestInterstitial false", and the game itself checks it.
            out << "wait-scene DumyGame 5\nwait 1\nclick ButtonShowInterestitial\nwait 0.2\n"
                << "expect-active TestInterstitial " << (c.shows ? "true" : "false") << "\nquit\n";
        }
        GameRun run = RunGame(std::string("ads-") + c.mode, script, std::string("--verbose --ads ") + c.mode);
        std::filesystem::remove(script);
        EXPECT_EQ(run.status, 0) << c.mode << "\n" << run.output;
        EXPECT_NE(run.output.find(std::string("runs in mode \"") + c.mode + "\""), std::string::npos)
            << c.mode;
        // Both reasons are looked for in every mode, so a wrong reason fails as surely as a
        // missing one. For "off" the first must appear and the second must not; for "test" neither
        // may.
        for (const char* reason : {"no connection to the advert network", "the network failed the request"}) {
            const bool logged = run.output.find(reason) != std::string::npos;
            // The null test comes first because a std::string must not be built from a null
            // pointer.
            EXPECT_EQ(logged, c.failure && std::string(c.failure) == reason) << c.mode << ": " << reason;
        }
    }
}

}  // namespace

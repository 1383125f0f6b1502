/*
 * Runs the ad manager on a simulated network and checks where it takes its identifiers and
 * interval from. The fixture tests change AdController while the game runs or press its buttons,
 * then read the effect from the manager and the network's counters. The last test starts the whole
 * boot scene on a network of its own, which it installs first and removes at the end.
 */
#include <gtest/gtest.h>

#include "ads/AdManagerSupport.h"
#include "flow/SceneNames.h"
#include "gamesupport/GameWorld.h"

namespace {

class Configuration : public kvtest::AdManagerTest {
protected:
    AdController* Controller() const { return AdController::instance.get(); }
};

// The controller's identifiers and interval are read at every request and show, not kept.
TEST_F(Configuration, IsReadFromTheControllerAtEveryRequestAndShow) {
    Boot(30);
    // Start runs in this frame and makes the first requests; before it both pointers are null.
    Frame();
    ASSERT_NE(Manager()->interstitial, nullptr);
    ASSERT_NE(Manager()->rewardedAd, nullptr);
    EXPECT_EQ(Manager()->interstitial->adUnitId(), "interstitial-unit");
    EXPECT_EQ(Manager()->rewardedAd->adUnitId(), "reward-unit");

    RunToGameTime(10.0f);
    AdsIAPBridge::ShowInterestitial();
    EXPECT_EQ(Count(Kind::Interstitial).shows, 0) << "10 s is inside the 30 s interval";
    // previousShowTime is still 0, so the same 10 s that fell short of 30 now exceed 5. A copy of
    // the interval taken at start would refuse again.
    Controller()->adTime = 5;
    Controller()->adMobInterstitialId = "interstitial-unit-2";
    AdsIAPBridge::ShowInterestitial();
    EXPECT_EQ(Count(Kind::Interstitial).shows, 1) << "the shorter interval applies at once";
    CloseInterstitial();
    // The replacement is requested 2 s after the close. The advert just shown was created earlier,
    // under the old identifier.
    Step(2.1f);
    EXPECT_EQ(Manager()->interstitial->adUnitId(), "interstitial-unit-2")
        << "the new identifier, at the next request";
}

TEST_F(Configuration, TheControllersButtonsForwardToTheFacade) {
    Boot(0);
    Step(0.6f);
    AdController* c = Controller();
    c->ButtonShowBanner();
    ASSERT_NE(Manager()->bannerView, nullptr);
    EXPECT_EQ(Count(Kind::Banner).shows, 0) << "the first press only creates";
    // No time has passed since the creation, so the banner is still loading; the counter records
    // the show call itself.
    c->ButtonShowBanner();
    c->ButtonHideBanner();
    EXPECT_EQ(Count(Kind::Banner).shows, 1);
    EXPECT_EQ(Count(Kind::Banner).hides, 1);
    EXPECT_EQ(Manager()->adMediumBanner, nullptr) << "the medium banner belongs to the test panel alone";

    c->ButtonShowInterestitial();
    EXPECT_EQ(Count(Kind::Interstitial).shows, 1);
    CloseInterstitial();

    AdsIAPBridge::rewardType = 3;
    c->ButtonShowRewardVideo();
    EXPECT_EQ(AdsIAPBridge::rewardType, 1) << "the controller's video pays the double reward";
    EXPECT_EQ(Count(Kind::Rewarded).shows, 1);
}

// The boot scene publishes its AdController before the manager's first requests, so they carry
// the configured identifiers instead of failing without one and waiting for a retry.
TEST(BootScene, TheFirstRequestsCarryTheConfiguredIdentifiers) {
    auto network = std::make_shared<kv::ads::SimulatedAdNetwork>(kvtest::QuickSettings());
    kv::ads::SetNetwork(network);
    {
        kvtest::GameWorld g;
        g.Start(SceneNames::kBoot);
        // Long enough for the first loads to finish, and short of the three seconds after which
        // AdController leaves the scene.
        g.Step(1.0f);
        AdmobManager* m = AdmobManager::instance;
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(m->interstitial && m->rewardedAd);
        EXPECT_EQ(m->interstitial->adUnitId(), "korvane-test/interstitial-0001");
        EXPECT_EQ(m->rewardedAd->adUnitId(), "korvane-test/rewarded-0001");
        EXPECT_TRUE(m->interstitial->IsLoaded());
        EXPECT_TRUE(m->rewardedAd->IsLoaded());
        using Kind = kv::ads::SimulatedAdNetwork::Kind;
        EXPECT_EQ(network->counters(Kind::Interstitial).loads, 1);
        EXPECT_EQ(network->counters(Kind::Rewarded).loads, 1);
    }
    // The inner block has already destroyed the game world, so its network stayed installed for as
    // long as it ran.
    kv::ads::SetNetwork(nullptr);
}

}  // namespace

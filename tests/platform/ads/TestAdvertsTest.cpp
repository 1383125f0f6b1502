/*
 * Shows simulated adverts in a world and checks both what is on the screen and which events the
 * placement raises, from the load to the close. Loaded subscribes the fixture's log, loads the
 * advert and steps past the latency; a test then shows it, steps time, clicks the close button by
 * its object name and compares the logged order. Screen() gives the full-screen advert that is up,
 * or null, while banners are looked up by object path. Events are compared after a further step,
 * which gives them time to arrive.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/ads/AdTestSupport.h"
#include "platform/ads/SimulatedBannerView.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using kv::ads::AdError;
using kv::ads::AdErrorCode;
using kv::ads::AdPosition;
using kv::ads::AdRequest;
using kv::ads::AdSize;
using kv::ads::Reward;
using kv::ads::SimulatedAdNetwork;

namespace {

class TestAdverts : public kvtest::AdWorldTest {
protected:
    // Subscribes before loading and steps 0.6 s, so the advert returned is ready to show. Adverts
    // loaded in one test share the log, and the entries do not say which advert raised them.
    template <class Ad>
    std::shared_ptr<Ad> Loaded(std::shared_ptr<Ad> ad) {
        ad->onAdOpening.Subscribe(log.Recorder("opening"));
        ad->onAdClosed.Subscribe(log.Recorder("closed"));
        ad->onAdFailedToShow.Subscribe([this](const AdError& e) {
            log.Add(std::string("failed to show: ") + kv::ads::ToString(e.code));
        });
        ad->LoadAd(AdRequest{});
        Step(0.6f);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }
    // Takes a plain name or a path such as "TestBanner/Advert". An object that does not exist
    // counts as inactive, and so does one under an inactive parent.
    bool Active(const std::string& name) {
        kv::GameObject* go = world.Find(name);
        return go && go->activeInHierarchy();
    }
    kvtest::AdEventLog log;
};

TEST_F(TestAdverts, InterstitialOffersItsCloseButtonAfterItsDelayOfRealTime) {
    auto ad = Loaded(network->CreateInterstitialAd("unit"));
    ad->Show();
    Step(0.1f);
    ASSERT_TRUE(Active("TestInterstitial"));
    EXPECT_EQ(log.names(), std::vector<std::string>{"opening"});
    EXPECT_FALSE(Active("CloseTestInterstitial"));

    // This makes 2.8 s since Show() and the next step 3.1 s, so the close button's delay has to
    // end between the two.
    Step(2.7f);  // the game clock stands still meanwhile: the delay runs on real time
    EXPECT_FALSE(Screen()->closeAvailable());
    Step(0.3f);
    ASSERT_TRUE(Screen()->closeAvailable());
    EXPECT_TRUE(Click("CloseTestInterstitial"));
    // The advert leaves the screen with the click itself, while the closed event is looked for
    // only after another step.
    EXPECT_FALSE(Active("TestInterstitial"));
    Step(0.05f);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"opening", "closed"}));
    EXPECT_EQ(Screen(), nullptr);

    ad->Show();  // each advert shows once
    Step(0.05f);
    EXPECT_EQ(log.names().back(), "failed to show: not ready");
    EXPECT_FALSE(Active("TestInterstitial"));
}

struct WatchCase {
    const char* what;
    // Seconds from Show() to the click on the close button. The cases at 4.9 and 5.1 lie on either
    // side of the video's 5 s.
    float watchSeconds;
    bool paid;
    friend std::ostream& operator<<(std::ostream& out, const WatchCase& c) { return out << c.what; }
};

class RewardedVideo : public TestAdverts, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(RewardedVideo, PaysOnlyWhenWatchedToTheEndAndCanBeClosedAnyTime) {
    const WatchCase& c = GetParam();
    auto ad = Loaded(network->CreateRewardedAd("unit"));
    std::mutex m;
    Reward paid;
    ad->onUserEarnedReward.Subscribe([&](const Reward& r) {
        std::lock_guard lock(m);
        paid = r;
        log.Add("reward");
    });
    ad->Show();
    Step(c.watchSeconds);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_TRUE(Screen()->closeAvailable()) << "a video can be closed early";
    auto* bar = world.Find("rewardProgress")->GetComponent<kv::Image>();
    // The bar shows the share watched: 2 s gives 0.4, 4.9 s gives 0.98, and 5.1 s is capped at 1.
    EXPECT_NEAR(bar->fillAmount(), std::min(1.0f, c.watchSeconds / 5.0f), 0.02f);
    EXPECT_TRUE(Click("CloseTestRewardedVideo"));
    Step(0.05f);

    // A reward has to come before the closed event; an early close raises no reward event at all.
    std::vector<std::string> expected = {"opening", "closed"};
    if (c.paid) expected = {"opening", "reward", "closed"};
    EXPECT_EQ(log.names(), expected) << c.what;
    if (c.paid) {
        std::lock_guard lock(m);
        EXPECT_EQ(paid.type, "coins");
        EXPECT_DOUBLE_EQ(paid.amount, 25.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Watching, RewardedVideo,
                         ::testing::Values(WatchCase{"closed early", 2.0f, false},
                                           WatchCase{"closed just before the end", 4.9f, false},
                                           WatchCase{"watched to the end", 5.1f, true}));

TEST_F(TestAdverts, OnlyOneFullScreenAdvertCoversTheScreenAtATime) {
    auto first = Loaded(network->CreateInterstitialAd("unit"));
    auto second = Loaded(network->CreateRewardedAd("unit"));
    first->Show();
    second->Show();
    Step(0.05f);
    EXPECT_EQ(log.Count("failed to show: already showing"), 1);
    EXPECT_FALSE(Active("TestRewardedVideo"));
    EXPECT_TRUE(second->IsLoaded()) << "refused for the other advert, it keeps for later";

    // Brings the time since first->Show() to 3.05 s, enough for its close button to be there to
    // click.
    Step(3.0f);
    ASSERT_TRUE(Click("CloseTestInterstitial"));
    second->Show();
    Step(0.05f);
    EXPECT_TRUE(Active("TestRewardedVideo"));
}

TEST_F(TestAdverts, AShowingAdvertOutlivesItsDroppedPlacement) {
    {
        // The block drops the test's only handle while the video is up. The click afterwards must
        // still work, and the closed event must still reach the subscription made in Loaded.
        auto ad = Loaded(network->CreateRewardedAd("unit"));
        ad->Show();
    }
    Step(0.1f);
    ASSERT_TRUE(Click("CloseTestRewardedVideo"));
    Step(0.05f);
    EXPECT_EQ(log.Count("closed"), 1);
}

TEST_F(TestAdverts, BannersShowAtTheirPositionOnceLoadedUnlessHidden) {
    auto top = network->CreateBannerView("unit", AdSize::Banner, AdPosition::Top);
    auto medium = network->CreateBannerView("unit", AdSize::MediumRectangle, AdPosition::BottomLeft);
    // The cast is unchecked and relies on the simulated network creating its banners as this type.
    auto* topView = static_cast<kv::ads::SimulatedBannerView*>(top.get());
    auto* mediumView = static_cast<kv::ads::SimulatedBannerView*>(medium.get());
    // Hidden before its load, so the hide has to be remembered until the answer comes. The top
    // banner gets no Show() call: loading alone brings it up.
    medium->Hide();
    top->LoadAd(AdRequest{});
    medium->LoadAd(AdRequest{});
    Step(0.3f);
    EXPECT_FALSE(Active("TestBanner/Advert"));
    Step(0.3f);
    EXPECT_TRUE(Active("TestBanner/Advert"));
    EXPECT_FALSE(Active("TestMediumBanner/Advert")) << "hidden before it loaded";

    // Anchors run from 0 to 1 from the bottom left, so (0.5, 1) is the middle of the top edge and
    // (0, 0) the bottom left corner.
    auto* rt = topView->widget()->GetComponent<kv::RectTransform>();
    EXPECT_EQ(rt->anchorMin(), kv::Vector2(0.5f, 1.0f));
    EXPECT_EQ(rt->pivot(), kv::Vector2(0.5f, 1.0f));
    auto* mrt = mediumView->widget()->GetComponent<kv::RectTransform>();
    EXPECT_EQ(mrt->anchorMin(), kv::Vector2(0.0f, 0.0f));
    EXPECT_GT(mrt->sizeDelta().y, rt->sizeDelta().y * 4.0f) << "a medium rectangle is far taller";

    medium->Show();
    top->Hide();
    Frame();
    EXPECT_TRUE(Active("TestMediumBanner/Advert"));
    EXPECT_FALSE(Active("TestBanner/Advert"));
    // One hide came before the medium banner loaded and one after the top banner did; both are
    // counted.
    EXPECT_EQ(Count(SimulatedAdNetwork::Kind::Banner).hides, 2);

    // Gives up the banner's only handle in this test, so topView and rt must not be used from here
    // on.
    top.reset();
    Frame();
    EXPECT_EQ(world.Find("TestBanner"), nullptr) << "a dropped banner leaves the screen";
}

TEST_F(TestAdverts, ABannerThatFailedToLoadNeverAppears) {
    network->FailNextLoads(1);
    auto banner = network->CreateBannerView("unit", AdSize::Banner, AdPosition::Top);
    banner->LoadAd(AdRequest{});
    Step(0.6f);
    // Asks for the banner explicitly, so it stays away because the load failed and not because
    // nobody showed it.
    banner->Show();
    Step(0.1f);
    EXPECT_FALSE(banner->IsLoaded());
    EXPECT_FALSE(Active("TestBanner/Advert"));
}

}  // namespace

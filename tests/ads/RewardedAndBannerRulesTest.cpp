/*
 * Checks the rules for rewarded videos and banners. A video loads ahead of time and is replaced
 * after use, 2 s after its close or at the next press if that comes sooner. A banner is created by
 * its first show request, appears once loaded and is then kept, even after a failed load. The
 * tests tell these paths apart by the network's counts of objects created, loads, shows and hides.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "ads/AdManagerSupport.h"
#include "platform/ads/SimulatedBannerView.h"
#include "platform/core/Log.h"

namespace {

class RewardedRules : public kvtest::AdManagerTest {
protected:
    void WatchAndClose() {
        AdsIAPBridge::ShowRewardVideo(1);
        Frame();
        ASSERT_NE(Screen(), nullptr);
        // Beyond the 5 s the video must run to count as watched.
        Step(5.1f);
        ASSERT_TRUE(Click("CloseTestRewardedVideo"));
        Frame();  // the closed event reaches the manager
    }
};

TEST_F(RewardedRules, AShowDuringTheFirstLoadStartsNoSecondLoadAndShowsNothing) {
    Boot(0);
    // Starts the first load, which takes about half a second, so the press below meets a video
    // that is not ready.
    Frame();
    auto loading = Manager()->rewardedAd;
    ASSERT_TRUE(Manager()->isRewardLoading);
    AdsIAPBridge::ShowRewardVideo(3);
    EXPECT_EQ(AdsIAPBridge::rewardType, 3) << "the offer is stored even when nothing can show";
    EXPECT_EQ(Count(Kind::Rewarded).loads, 1);
    EXPECT_EQ(Count(Kind::Rewarded).shows, 0);
    EXPECT_EQ(Manager()->rewardedAd, loading);
    Step(1.0f);
    EXPECT_EQ(Screen(), nullptr) << "the press is not remembered once the video has loaded";
}

struct GapCase {
    const char* what;
    bool showDuringGap;
    // Lets the test runner print the case by name instead of as raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const GapCase& c) { return out << c.what; }
};

// Takes the booted world from one base and the parameter from the other; TEST_P needs both.
class RewardedAfterClose : public RewardedRules, public ::testing::WithParamInterface<GapCase> {};

TEST_P(RewardedAfterClose, ANewVideoIsRequestedTwoSecondsLaterOrAtOnceWhenAsked) {
    Boot(0);
    Step(0.6f);
    WatchAndClose();
    EXPECT_FALSE(Manager()->isRewardLoading);
    EXPECT_EQ(Count(Kind::Rewarded).loads, 1);
    if (GetParam().showDuringGap) {
        // Halfway through the 2 s wait, so a second load right after the press can only come from
        // the press.
        Step(1.0f);
        AdsIAPBridge::ShowRewardVideo(1);
        EXPECT_EQ(Count(Kind::Rewarded).loads, 2)
            << "the used video reports not loaded: a load starts at once";
        EXPECT_TRUE(Manager()->isRewardLoading);
        // Still the first video's show: the press loads a new one but does not show it.
        EXPECT_EQ(Count(Kind::Rewarded).shows, 1);
    } else {
        // 1.9 s is just short of the wait and the further 0.2 s goes just past it, which pins the
        // delay to about 2 s.
        Step(1.9f);
        EXPECT_EQ(Count(Kind::Rewarded).loads, 1);
        Step(0.2f);
        EXPECT_EQ(Count(Kind::Rewarded).loads, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Gap, RewardedAfterClose,
                         ::testing::Values(GapCase{"left alone", false}, GapCase{"pressed again", true}));

TEST_F(RewardedRules, AVideoThatFailsToShowPaysNothingAndTheNextPressLoadsAnother) {
    Boot(0);
    Step(0.6f);
    // Set before the show call so that it applies to the loaded video.
    network->FailNextShows(1);
    kv::Log::Capture log;
    AdsIAPBridge::ShowRewardVideo(1);
    Step(0.5f);
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(log.Count(kv::LogLevel::Info, "watched video"), 0);
    EXPECT_EQ(Count(Kind::Rewarded).loads, 1) << "failed to show schedules nothing";
    // The failed video no longer counts as loaded, so this press starts a load instead of a show.
    AdsIAPBridge::ShowRewardVideo(1);
    EXPECT_EQ(Count(Kind::Rewarded).loads, 2);
}

class BannerRules : public kvtest::AdManagerTest {};

TEST_F(BannerRules, TheFirstShowOnlyCreatesAndLoadsTheSecondShowsTheSameBanner) {
    Boot(0);
    Frame();
    AdsIAPBridge::ShowBanner();
    ASSERT_NE(Manager()->bannerView, nullptr);
    // Kept to prove that the second press reuses this very object.
    auto banner = Manager()->bannerView;
    EXPECT_EQ(banner->size(), kv::ads::AdSize::Banner);
    EXPECT_EQ(banner->position(), kv::ads::AdPosition::Top);
    EXPECT_EQ(banner->adUnitId(), "banner-unit");
    EXPECT_EQ(Count(Kind::Banner).loads, 1);
    EXPECT_EQ(Count(Kind::Banner).shows, 0) << "no show call on creation";
    Step(0.6f);
    // Visible although shows is still 0: finishing the load is enough, with no show call.
    EXPECT_TRUE(static_cast<kv::ads::SimulatedBannerView*>(banner.get())->visible())
        << "a loaded banner shows";

    // Now that the banner exists the same call turns into a show, so shows goes to 1 and created
    // stays at 1.
    AdsIAPBridge::ShowBanner();
    EXPECT_EQ(Manager()->bannerView, banner);
    EXPECT_EQ(Count(Kind::Banner).shows, 1);
    EXPECT_EQ(Count(Kind::Banner).created, 1);
    AdsIAPBridge::HideBanner();
    EXPECT_EQ(Count(Kind::Banner).hides, 1);
    EXPECT_FALSE(static_cast<kv::ads::SimulatedBannerView*>(banner.get())->visible());
}

TEST_F(BannerRules, AFailedBannerIsNotRetriedAndIsShownAgainAsItIs) {
    Boot(0);
    Frame();
    // Set after the first frame, when the interstitial and the video have already made their
    // requests, so the failure falls to the banner.
    network->FailNextLoads(1);
    AdsIAPBridge::ShowBanner();
    auto banner = Manager()->bannerView;
    // Room for several retries at the 2 s pace of the other adverts; the load count must stay at
    // 1.
    Step(10.0f);
    EXPECT_EQ(Count(Kind::Banner).loads, 1);
    AdsIAPBridge::ShowBanner();
    EXPECT_EQ(Manager()->bannerView, banner);
    EXPECT_EQ(Count(Kind::Banner).created, 1);
    // The show call goes out and is counted although the banner never loaded.
    EXPECT_EQ(Count(Kind::Banner).shows, 1);
}

TEST_F(BannerRules, TheMediumBannerSitsBottomLeftWithoutHandlers) {
    Boot(0);
    Frame();
    // The pointer is still null here, and the call must cope with that.
    AdsIAPBridge::HideMediumBanner();  // nothing to hide yet
    AdsIAPBridge::ShowMediumBanner();
    auto medium = Manager()->adMediumBanner;
    ASSERT_NE(medium, nullptr);
    EXPECT_EQ(Manager()->bannerView, nullptr) << "the top banner is a placement of its own";
    EXPECT_EQ(medium->size(), kv::ads::AdSize::MediumRectangle);
    EXPECT_EQ(medium->position(), kv::ads::AdPosition::BottomLeft);
    EXPECT_EQ(medium->adUnitId(), "banner-unit");
    // The counts are unsigned, so a sum of 0 means that none of the four events has a handler.
    EXPECT_EQ(medium->onAdLoaded.handlerCount() + medium->onAdFailedToLoad.handlerCount() +
                  medium->onAdOpening.handlerCount() + medium->onAdClosed.handlerCount(),
              0u);
    // As with the top banner, the first call created it and this second one shows it, which gives
    // one show for one object.
    AdsIAPBridge::ShowMediumBanner();
    AdsIAPBridge::HideMediumBanner();
    EXPECT_EQ(Count(Kind::Banner).shows, 1);
    EXPECT_EQ(Count(Kind::Banner).hides, 1);
    EXPECT_EQ(Count(Kind::Banner).created, 1);
}

}  // namespace

// What a watched video pays when its target is live: coins with the balance label, a full nitro
// tank with the countdown's start (once), the double race reward (once), and the offer cleared
// once paid so that a later video cannot pay it again.
#include <gtest/gtest.h>

#include "ads/AdManagerSupport.h"
#include "ads/RewardTargets.h"
#include "ads/VideoController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Text.h"
#include "state/PlayerData.h"

namespace {

// Stands in for a results panel. It accepts the first payment and refuses later ones, but counts
// them all, so doubled == 1 proves a single call.
class FakeResults : public kv::Behaviour, public IDoubleRewardTarget {
public:
    int doubled = 0;
    bool OnDoubleRewardSuccess() override { return ++doubled == 1; }
};

// Adds live reward targets to the booted manager. Balance, preference store and
// VideoController::instance are global, so the destructor resets them for the next test.
class RewardPayment : public kvtest::AdManagerTest {
protected:
    // Owned by its game object; the pointer dangles once that object is destroyed.
    VideoController* video = nullptr;
    int nitroFills = 0, countdowns = 0;

    kv::PrefStore prefs;
    RewardPayment() {
        kv::PlayerPrefs::SetStore(&prefs);
        PlayerData::currency = 0;
    }
    ~RewardPayment() override {
        VideoController::instance = nullptr;
        PlayerData::currency = 0;
        // Runs before the member prefs is destroyed, so PlayerPrefs is never left pointing at a
        // dead store.
        kv::PlayerPrefs::SetStore(nullptr);
    }
    // Only builds the objects. The test must run frames afterwards, both for Start and for the
    // first loads.
    void Scene() {
        Boot(0);
        kv::World::BuildScope scope(world);
        auto* go = kv::GameObject::Create("Offers");
        video = go->AddComponent<VideoController>();
        video->fillNitro = [this] { ++nitroFills; };
        video->closeNitroPop = [this] { ++countdowns; };
        // The payment finds the balance label by this object name.
        kv::GameObject::Create("Currency")->AddComponent<kv::Text>();
    }
    // Expects a show call just before it. The video must run past its 5 s before the close for the
    // reward to count, and the last frame hands the result to the manager. A failed ASSERT leaves
    // this helper, not the calling test.
    void Watch() {
        Frame();
        ASSERT_NE(Screen(), nullptr) << "the video shows";
        Step(5.1f);
        ASSERT_TRUE(Click("CloseTestRewardedVideo"));
        Frame();
    }
    std::string CurrencyLabel() { return kv::GameObject::Find("Currency")->GetComponent<kv::Text>()->text(); }
};

TEST_F(RewardPayment, CoinsArePaidAndTheBalanceLabelShowsPlainDigits) {
    Scene();
    // The balance is set in memory and in the preferences alike, so 12000 + 500 gives 12500
    // whichever of the two is read.
    PlayerData::currency = 12000;
    kv::PlayerPrefs::SetInt("Currency", 12000);
    Step(0.6f);
    video->WatchVideoToGetCoins(500);
    EXPECT_EQ(AdsIAPBridge::rewardType, 3);
    Watch();
    EXPECT_EQ(PlayerData::GetCurrency(), 12500);
    EXPECT_EQ(CurrencyLabel(), "12500");
    EXPECT_EQ(AdsIAPBridge::rewardType, 0) << "the paid offer is spent";
    AdsIAPBridge::CallBackVideoWatched();  // a stray report afterwards
    EXPECT_EQ(PlayerData::GetCurrency(), 12500);
}

TEST_F(RewardPayment, NitroFillsTheTankAndStartsTheCountdownOnce) {
    Scene();
    Step(0.6f);
    video->GiveNitro();
    Watch();
    EXPECT_EQ(nitroFills, 1);
    EXPECT_EQ(countdowns, 1);
    // The payment cleared the type, so it is set again by hand; otherwise the second report would
    // pay nothing whether or not the countdown is guarded.
    AdsIAPBridge::rewardType = VideoController::kNitroReward;
    AdsIAPBridge::CallBackVideoWatched();
    EXPECT_EQ(countdowns, 1) << "no second countdown";
}

TEST_F(RewardPayment, TheDoubleRewardGoesToTheLiveResultsPanelAndOnlyOnce) {
    Scene();
    FakeResults* results = nullptr;
    {
        kv::World::BuildScope scope(world);
        results = kv::GameObject::Create("Results")->AddComponent<FakeResults>();
    }
    Step(0.6f);
    AdsIAPBridge::ShowRewardVideo(3);  // an abandoned coin offer...
    // Both calls fall in one frame and one video is watched; its payment goes by the type stored
    // last.
    AdsIAPBridge::ShowRewardVideo(1);  // ...then the double button
    Watch();
    EXPECT_EQ(results->doubled, 1);
    EXPECT_EQ(PlayerData::GetCurrency(), 0) << "no coins from the abandoned offer";
    EXPECT_EQ(AdsIAPBridge::rewardType, 0);
}

TEST_F(RewardPayment, WithItsTargetGoneAVideoPaysNothingAndTheOfferWaits) {
    Scene();
    // Removes the target of coins and nitro before any video. From here on the test uses only the
    // class's constants, not the pointer.
    kv::DestroyImmediate(video->gameObject());
    Step(0.6f);
    AdsIAPBridge::ShowRewardVideo(VideoController::kCoinsReward);
    Watch();
    EXPECT_EQ(PlayerData::GetCurrency(), 0);
    // The type is cleared by a payment, and none took place.
    EXPECT_EQ(AdsIAPBridge::rewardType, VideoController::kCoinsReward);
    EXPECT_EQ(nitroFills + countdowns, 0);
}

}  // namespace

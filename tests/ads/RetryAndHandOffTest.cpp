#include <gtest/gtest.h>

#include <thread>

#include "ads/AdManagerSupport.h"
#include "platform/ads/AdMainThreadQueue.h"

using kv::Time;

namespace {

class FailingNetwork : public kvtest::AdManagerTest {
protected:
    static kv::ads::SimulatedAdSettings AlwaysFailing() {
        auto s = kvtest::QuickSettings();
        s.failAllLoads = true;
        s.loadLatencySeconds = 0.0;
        return s;
    }
    FailingNetwork() : AdManagerTest(AlwaysFailing()) {}

    // Game-clock times at which new loads of kind started, over frames until the clock reaches end.
    std::vector<float> LoadTimes(Kind kind, float end) {
        std::vector<float> times;
        int seen = Count(kind).loads;
        while (Time::time() < end) {
            Frame();
            for (; seen < Count(kind).loads; ++seen) times.push_back(Time::time());
        }
        return times;
    }
};

TEST_F(FailingNetwork, FailuresAreRetriedEveryTwoSecondsOfGameTimeAndNotWhilePaused) {
    Boot(0);
    Frame();
    ASSERT_EQ(Count(Kind::Interstitial).loads, 1);
    ASSERT_EQ(Count(Kind::Rewarded).loads, 1);
    std::vector<float> interstitial = LoadTimes(Kind::Interstitial, 9.0f);
    ASSERT_EQ(interstitial.size(), 4u);
    float previous = 1.0f / 60.0f;
    for (float t : interstitial) {
        // The failure reaches the manager one frame after the load; the retry waits 2 s from there.
        EXPECT_GE(t - previous, 2.0f);
        EXPECT_LE(t - previous, 2.0f + 2.5f / 60.0f);
        previous = t;
    }
    EXPECT_EQ(Count(Kind::Rewarded).loads, 5) << "the rewarded video retries alike";

    Time::SetTimeScale(0.0f);
    const int pausedAt = Count(Kind::Interstitial).loads;
    Step(10.0f);
    EXPECT_EQ(Count(Kind::Interstitial).loads, pausedAt) << "timed calls stand still at time scale 0";
    EXPECT_EQ(Count(Kind::Rewarded).loads, 5);
    Time::SetTimeScale(1.0f);
    Step(2.1f);
    EXPECT_EQ(Count(Kind::Interstitial).loads, pausedAt + 1) << "the retry runs after play resumes";
}

TEST_F(FailingNetwork, ShowRequestsDuringARetryWaitStartTheLoadAtOnce) {
    Boot(0);
    Step(0.5f);
    EXPECT_FALSE(Manager()->isRewardLoading) << "between a failure and its retry";
    const int loads = Count(Kind::Rewarded).loads;
    AdsIAPBridge::ShowRewardVideo(2);
    EXPECT_EQ(Count(Kind::Rewarded).loads, loads + 1);
}

class HandOff : public kvtest::AdManagerTest {};

// The network answers on its own thread between two frames; the manager only hears of it in the
// next frame, on the main thread.
TEST_F(HandOff, NetworkEventsReachTheManagerOnTheMainThreadInTheNextFrame) {
    Boot(0);
    Frame();
    ASSERT_TRUE(Manager()->isRewardLoading);
    kvtest::AdEventLog raised, handled;
    Manager()->rewardedAd->onAdLoaded.Subscribe(raised.Recorder("loaded"));
    auto queue = kv::ads::AdsSubsystem::Find()->queue();
    Manager()->rewardedAd->onAdLoaded.Subscribe(
        kv::ads::AdMainThreadQueue::OnMainThread<>(queue, [&] { handled.Add("loaded"); }));

    network->worker().AdvanceClock(network->worker().now() + 1.0);
    network->worker().WaitForDueJobs();
    EXPECT_EQ(raised.Count("loaded"), 1);
    EXPECT_FALSE(raised.AnyOn(mainThread)) << "raised on the network's thread";
    EXPECT_GE(queue->size(), 2u) << "the manager's handler and ours wait in the queue";
    EXPECT_TRUE(Manager()->isRewardLoading) << "nothing touched the manager off the main thread";
    EXPECT_EQ(handled.Count("loaded"), 0);

    Frame();
    EXPECT_FALSE(Manager()->isRewardLoading);
    EXPECT_EQ(handled.Count("loaded"), 1);
    EXPECT_TRUE(handled.AnyOn(mainThread));
}

TEST_F(HandOff, WithoutAManagerTheFacadeDoesNothingAndLateEventsAreDropped) {
    Boot(0);
    Frame();
    // The first loads are still on their way when the manager goes; their answers reach its
    // handlers on the main thread with nobody left to hear them (a use after free under ASan).
    kvtest::AdEventLog late;
    Manager()->interstitial->onAdLoaded.Subscribe(late.Recorder("interstitial"));
    Manager()->rewardedAd->onAdLoaded.Subscribe(late.Recorder("rewarded video"));
    kv::DestroyImmediate(Manager()->gameObject());
    ASSERT_FALSE(AdmobManager::instance);
    Step(1.0f);
    EXPECT_EQ(late.names().size(), 2u) << "both answers arrived after the manager had gone";
    EXPECT_EQ(kv::ads::AdsSubsystem::Find()->queue()->size(), 0u);

    AdsIAPBridge::ShowBanner();
    AdsIAPBridge::ShowMediumBanner();
    AdsIAPBridge::HideBanner();
    AdsIAPBridge::HideMediumBanner();
    AdsIAPBridge::ShowInterestitial();
    AdsIAPBridge::ShowRewardVideo(3);
    AdsIAPBridge::CallBackVideoWatched();
    EXPECT_EQ(AdsIAPBridge::rewardType, 0);
    for (Kind kind : {Kind::Banner, Kind::Interstitial, Kind::Rewarded}) {
        EXPECT_EQ(Count(kind).shows + Count(kind).hides, 0);
        EXPECT_EQ(Count(kind).loads, kind == Kind::Banner ? 0 : 1);
    }
}

}  // namespace

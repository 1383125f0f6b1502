// A retry still waiting when an advert loads is called off; failures that go on for the whole run
// are logged once; and the main thread neither wakes the network's thread when nothing is due nor
// waits for it.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <ostream>

#include "ads/AdManagerSupport.h"
#include "platform/core/Log.h"

namespace {

using kv::ads::SimulatedAdNetwork;

struct RetryCase {
    const char* what;
    bool failFirstLoad;  // the retry comes from a failed load; otherwise from a watched video
    friend std::ostream& operator<<(std::ostream& out, const RetryCase& c) { return out << c.what; }
};

class PendingRetry : public kvtest::AdManagerTest, public ::testing::WithParamInterface<RetryCase> {};

// A show pressed during the 2-second wait loads a video; the retry must not then replace it with
// one still loading, or the next press shows nothing.
TEST_P(PendingRetry, ALoadThatSucceedsCallsOffTheRetry) {
    if (GetParam().failFirstLoad) network->FailNextLoads(2);  // the interstitial's and the video's
    Boot(0);
    Step(0.6f);
    if (!GetParam().failFirstLoad) {
        AdsIAPBridge::ShowRewardVideo(1);
        Frame();
        ASSERT_NE(Screen(), nullptr);
        Step(5.1f);
        ASSERT_TRUE(Click("CloseTestRewardedVideo"));
        // The close is raised on the network's thread; it reaches the manager within two frames
        // and schedules a retry in 2 s.
        Frame();
        Frame();
    }
    ASSERT_FALSE(Manager()->isRewardLoading);
    ASSERT_TRUE(Manager()->IsInvoking(&AdmobManager::RequestRewardedVideo));
    const int loads = Count(Kind::Rewarded).loads;

    Step(0.5f);
    AdsIAPBridge::ShowRewardVideo(1);  // nothing to show: a load starts at once
    EXPECT_EQ(Count(Kind::Rewarded).loads, loads + 1);
    Step(0.6f);  // it has loaded
    const auto loaded = Manager()->rewardedAd;
    ASSERT_TRUE(loaded->IsLoaded());
    EXPECT_FALSE(Manager()->IsInvoking(&AdmobManager::RequestRewardedVideo));

    Step(2.0f);  // past the time the retry was due
    EXPECT_EQ(Count(Kind::Rewarded).loads, loads + 1) << "no further load";
    EXPECT_EQ(Manager()->rewardedAd, loaded);
    AdsIAPBridge::ShowRewardVideo(1);
    Frame();
    EXPECT_NE(Screen(), nullptr) << "the loaded video shows";
}

INSTANTIATE_TEST_SUITE_P(After, PendingRetry,
                         ::testing::Values(RetryCase{"a failed load", true},
                                           RetryCase{"a watched video", false}));

class NoNetwork : public kvtest::AdManagerTest {
protected:
    static kv::ads::SimulatedAdSettings Off() {
        auto s = kv::ads::SimulatedAdSettings::ForMode(kv::ads::NetworkMode::Off);
        s.loadLatencySeconds = kvtest::QuickSettings().loadLatencySeconds;
        return s;
    }
    NoNetwork() : AdManagerTest(Off()) {}
};

// Without a network every load fails at once and is retried every 2 s for the whole run.
TEST_F(NoNetwork, EachFailureIsLoggedOnceNotAtEveryRetry) {
    kv::Log::Capture log;
    Boot(0);
    Step(20.0f);
    EXPECT_GE(Count(Kind::Interstitial).loads, 9) << "still retried";
    EXPECT_EQ(log.Count(kv::LogLevel::Info, "interstitial failed to load"), 1);
    EXPECT_EQ(log.Count(kv::LogLevel::Info, "rewarded video failed to load"), 1);
    EXPECT_LE(network->worker().wakeCount(), 2u * 11u) << "woken only for the answers, not every frame";
}

class Worker : public kvtest::AdWorldTest {};

TEST_F(Worker, FramesWithNothingDueNeverWakeTheNetworksThread) {
    auto ad = network->CreateInterstitialAd("unit");
    ad->LoadAd(kv::ads::AdRequest{});
    Step(0.45f);
    EXPECT_EQ(network->worker().wakeCount(), 0u);
    Step(0.1f);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(network->worker().wakeCount(), 1u);
    Step(10.0f);
    EXPECT_EQ(network->worker().wakeCount(), 1u) << "600 idle frames";
}

// On the real clock a Tick only moves the network's clock: a job that is slow to run (here, held
// until the test lets it go) does not hold up the frame, and its event arrives in a later frame.
TEST(WorkerHandOff, TheMainThreadNeverWaitsForTheNetworksThread) {
    kv::World world;
    kv::ads::AdsSubsystem::Install(world);
    auto settings = kvtest::QuickSettings();
    ASSERT_FALSE(settings.waitForDueJobs);
    auto network = std::make_shared<SimulatedAdNetwork>(settings);
    kv::ads::SetNetwork(network);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    network->worker().Post(0.1, [released] { released.wait(); });
    auto ad = network->CreateRewardedAd("unit");
    ad->LoadAd(kv::ads::AdRequest{});

    // Frames run on, well past the slow job and the load, while the worker is still held.
    auto frames = std::async(std::launch::async, [&] { world.RunFor(1.0f, 1.0f / 60.0f); });
    const bool finished = frames.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(finished) << "a frame waited for the network's thread";
    EXPECT_FALSE(ad->IsLoaded()) << "its answer is queued behind the held job";
    release.set_value();
    frames.wait();
    network->worker().WaitForDueJobs();
    world.Frame(1.0f / 60.0f);
    EXPECT_TRUE(ad->IsLoaded());
    kv::ads::SetNetwork(nullptr);
}

}  // namespace

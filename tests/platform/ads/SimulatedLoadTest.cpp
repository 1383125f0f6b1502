/*
 * Drives the simulated ad network through whole loads on worlds whose clocks the tests advance
 * step by step, and checks when the answer comes, what it says and from which thread. Tests on the
 * shared fixture use its network and stepping helper. The failure and mode tests build their own
 * world, install the ads subsystem and the worker settle in it, choose the current network and
 * clear it again at the end. Load events are expected from the network's own thread, so listeners
 * that write a test's local variables hold a mutex.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/ads/AdTestSupport.h"
#include "platform/ads/AdsSubsystem.h"
#include "platform/ads/SimulatedAdNetwork.h"

using kv::ads::AdError;
using kv::ads::AdErrorCode;
using kv::ads::AdRequest;
using kv::ads::SimulatedAdNetwork;
using kv::ads::SimulatedAdSettings;

namespace {

class SimulatedLoad : public kvtest::AdWorldTest {};

TEST_F(SimulatedLoad, AnswersAfterTheLatencyFromTheNetworksOwnThread) {
    auto ad = network->CreateInterstitialAd("unit");
    kvtest::AdEventLog log;
    ad->onAdLoaded.Subscribe(log.Recorder("loaded"));
    ad->onAdFailedToLoad.Subscribe(log.RecorderOf<AdError>("failed"));
    ad->LoadAd(AdRequest{});

    // The two steps bracket the latency: no answer at 0.45 s, an answer by 0.55 s. An immediate
    // answer fails the first pair of checks and a late one the next.
    Step(0.45f);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_TRUE(log.names().empty());
    Step(0.1f);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(log.names(), std::vector<std::string>{"loaded"});
    EXPECT_FALSE(log.AnyOn(mainThread)) << "events come from the network's thread";
    EXPECT_EQ(Count(SimulatedAdNetwork::Kind::Interstitial).loads, 1);
}

TEST_F(SimulatedLoad, LoadsRunOnRealTimeWhileTheGameIsPaused) {
    // At scale 0 the scaled game time stands still, so a load timed by it would still be waiting
    // after the 0.6 s step.
    kv::Time::SetTimeScale(0.0f);
    auto ad = network->CreateRewardedAd("unit");
    ad->LoadAd(AdRequest{});
    Step(0.6f);
    EXPECT_TRUE(ad->IsLoaded());
    kv::Time::SetTimeScale(1.0f);
}

TEST_F(SimulatedLoad, APlacementDroppedDuringItsLoadStillReports) {
    // Declared outside the block so that it outlives the placement: the answer arrives after the
    // test's only handle is gone and still has to be recorded here.
    kvtest::AdEventLog log;
    {
        auto ad = network->CreateRewardedAd("unit");
        ad->onAdLoaded.Subscribe(log.Recorder("loaded"));
        ad->LoadAd(AdRequest{});
    }
    Step(0.6f);
    EXPECT_EQ(log.Count("loaded"), 1);
}

// A process that makes several worlds (every test program) keeps one network while each world's
// real-time clock starts again at 0: loads still answer after their latency.
TEST_F(SimulatedLoad, ANetworkKeptForALaterWorldStillAnswersAfterTheLatency) {
    // Puts the first world's clock at 30 s before the later world exists. A due time kept on that
    // clock would be about 30.5 s, which the later world, run for 0.55 s in all, would not reach.
    Step(30.0f);
    kv::World later;
    kv::ads::AdsSubsystem::Install(later);
    kvtest::AdWorkerSettle::Install(later);
    auto ad = network->CreateInterstitialAd("unit");
    ad->LoadAd(AdRequest{});
    later.RunFor(0.45f);
    EXPECT_FALSE(ad->IsLoaded());
    later.RunFor(0.1f);
    EXPECT_TRUE(ad->IsLoaded()) << "answered after the latency, not after the earlier world's 30 s";
}

// One way for a load to fail: the settings, injected failures and unit that cause it, with the
// code and time expected. The stream operator lets the test framework print a case by its
// description.
struct FailureCase {
    const char* what;
    SimulatedAdSettings settings;
    int injectedFailures;
    const char* unit;
    AdErrorCode code;
    // The failure has to come within 0.05 s of this time; at 0.1 s or less only the upper bound is
    // checked.
    float answeredBy;  // seconds
    friend std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.what; }
};

// Takes a plain function pointer, so a lambda passed here must not capture anything.
SimulatedAdSettings With(void (*change)(SimulatedAdSettings&)) {
    SimulatedAdSettings s = kvtest::QuickSettings();
    change(s);
    return s;
}

class SimulatedLoadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SimulatedLoadFailure, FailsWithItsReasonAndAtItsTime) {
    const FailureCase& c = GetParam();
    kv::World world;
    kv::ads::AdsSubsystem::Install(world);
    kvtest::AdWorkerSettle::Install(world);
    auto net = std::make_shared<SimulatedAdNetwork>(c.settings);
    kv::ads::SetNetwork(net);
    // Only the "injected" case passes 1. The others pass 0, so their failure has to come from the
    // settings or the empty unit.
    net->FailNextLoads(c.injectedFailures);

    auto ad = net->CreateInterstitialAd(c.unit);
    kvtest::AdEventLog log;
    std::mutex m;
    // Two cases expect this same starting value, so for them it is the log check below that shows
    // the listener ran.
    AdErrorCode code = AdErrorCode::InternalError;
    ad->onAdLoaded.Subscribe(log.Recorder("loaded"));
    ad->onAdFailedToLoad.Subscribe([&](const AdError& e) {
        std::lock_guard lock(m);
        code = e.code;
        log.Add("failed");
    });
    ad->LoadAd(AdRequest{});
    // For 0.5 s the log must be empty at 0.45 s and hold the failure by 0.55 s. For 0.05 s this
    // block is skipped and the answer is due within the 0.1 s run below.
    if (c.answeredBy > 0.1f) {
        world.RunFor(c.answeredBy - 0.05f);
        EXPECT_TRUE(log.names().empty()) << c.what << ": answered early";
    }
    world.RunFor(0.1f);
    EXPECT_EQ(log.names(), std::vector<std::string>{"failed"}) << c.what;
    {
        std::lock_guard lock(m);
        EXPECT_EQ(code, c.code) << c.what;
    }
    EXPECT_FALSE(ad->IsLoaded());
    kv::ads::SetNetwork(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, SimulatedLoadFailure,
    ::testing::Values(FailureCase{"no fill", With([](SimulatedAdSettings& s) { s.fillRate = 0.0; }), 0,
                                  "unit", AdErrorCode::NoFill, 0.5f},
                      FailureCase{"mode off", SimulatedAdSettings::ForMode(kv::ads::NetworkMode::Off), 0,
                                  "unit", AdErrorCode::NetworkError, 0.05f},
                      FailureCase{"mode fail", SimulatedAdSettings::ForMode(kv::ads::NetworkMode::Fail), 0,
                                  "unit", AdErrorCode::InternalError, 0.8f},
                      FailureCase{"injected", kvtest::QuickSettings(), 1, "unit", AdErrorCode::InternalError,
                                  0.5f},
                      FailureCase{"no unit identifier", kvtest::QuickSettings(), 0, "",
                                  AdErrorCode::InvalidRequest, 0.5f}));

TEST_F(SimulatedLoad, InjectedFailuresCountDownAndTheFillRateHoldsOverManyLoads) {
    // Injected failures are used up in the order of the LoadAd calls: with 2, the first two
    // adverts fail and the third loads.
    network->FailNextLoads(2);
    std::vector<std::shared_ptr<kv::ads::InterstitialAd>> ads;
    for (int i = 0; i < 3; ++i) {
        ads.push_back(network->CreateInterstitialAd("unit"));
        ads.back()->LoadAd(AdRequest{});
    }
    Step(0.6f);
    EXPECT_FALSE(ads[0]->IsLoaded());
    EXPECT_FALSE(ads[1]->IsLoaded());
    EXPECT_TRUE(ads[2]->IsLoaded());

    network->settings().fillRate = 0.25;
    int filled = 0;
    ads.clear();
    for (int i = 0; i < 400; ++i) {
        ads.push_back(network->CreateInterstitialAd("unit"));
        ads.back()->LoadAd(AdRequest{});
    }
    Step(0.6f);
    for (auto& ad : ads) filled += ad->IsLoaded() ? 1 : 0;
    // For independent draws at 0.25 the share over 400 loads has a standard deviation of about
    // 0.022, so 0.07 allows a little over three of them, roughly 72 to 128 filled adverts.
    EXPECT_NEAR(filled / 400.0, 0.25, 0.07);
}

TEST(AdNetworks, ModesParseAndMakeTheirNetwork) {
    // Starts at the mode that is parsed last. Going through off, fail and test, each successful
    // parse has to change the variable for its check to pass.
    kv::ads::NetworkMode mode = kv::ads::NetworkMode::Test;
    EXPECT_TRUE(kv::ads::ParseNetworkMode("off", &mode));
    EXPECT_EQ(mode, kv::ads::NetworkMode::Off);
    EXPECT_TRUE(kv::ads::ParseNetworkMode("fail", &mode));
    EXPECT_EQ(mode, kv::ads::NetworkMode::Fail);
    EXPECT_TRUE(kv::ads::ParseNetworkMode("test", &mode));
    EXPECT_EQ(mode, kv::ads::NetworkMode::Test);
    EXPECT_FALSE(kv::ads::ParseNetworkMode("real", &mode));

    kv::World world;
    kv::ads::AdsSubsystem::Install(world);
    kvtest::AdWorkerSettle::Install(world);
    kv::ads::SetNetworkMode(kv::ads::NetworkMode::Off);
    auto ad = kv::ads::CurrentNetwork()->CreateRewardedAd("unit");
    bool failed = false;
    std::mutex m;
    ad->onAdFailedToLoad.Subscribe([&](const AdError&) {
        std::lock_guard lock(m);
        failed = true;
    });
    ad->LoadAd(AdRequest{});
    world.RunFor(0.1f);
    {
        std::lock_guard lock(m);
        EXPECT_TRUE(failed);
    }
    kv::ads::SetNetworkMode(kv::ads::NetworkMode::Test);
    EXPECT_EQ(kv::ads::GetNetworkMode(), kv::ads::NetworkMode::Test);
    kv::ads::SetNetwork(nullptr);
}

}  // namespace

// What the advert network costs a frame: the hand-over and the network's tick in a world that has
// nothing else to do. Frames with nothing due should cost a lock and a comparison, never a wake of
// the network's thread ("wakes/frame" should stay near 0), with the network in test and off modes.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdsSubsystem.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {

void FramesWithAdverts(benchmark::State& state, kv::ads::NetworkMode mode) {
    kv::Log::SetQuiet(true);
    auto network = std::make_shared<kv::ads::SimulatedAdNetwork>(kv::ads::SimulatedAdSettings::ForMode(mode));
    kv::ads::SetNetwork(network);
    {
        kv::World world;
        kv::ads::AdsSubsystem::Install(world);
        // Two placements loading now and then, as the game keeps them.
        auto interstitial = network->CreateInterstitialAd("unit");
        auto rewarded = network->CreateRewardedAd("unit");
        interstitial->LoadAd({});
        rewarded->LoadAd({});
        const auto wakesBefore = network->worker().wakeCount();
        for (auto _ : state) world.Frame(1.0f / 60.0f);
        state.counters["wakes/frame"] =
            benchmark::Counter(static_cast<double>(network->worker().wakeCount() - wakesBefore),
                               benchmark::Counter::kAvgIterations);
    }
    kv::ads::SetNetwork(nullptr);
}

void BM_FrameWithTestAdverts(benchmark::State& state) {
    FramesWithAdverts(state, kv::ads::NetworkMode::Test);
}
void BM_FrameWithAdvertsOff(benchmark::State& state) {
    FramesWithAdverts(state, kv::ads::NetworkMode::Off);
}
BENCHMARK(BM_FrameWithTestAdverts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithAdvertsOff)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

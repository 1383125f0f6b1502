// The cost of a race load's texture painting: the kit textures a track is built from (surfaces,
// building fronts, boards), cold (the first paint of a process, made so by clearing the cache) and
// warm, painted on the main thread as the scene builder would, or by the prepaint that the loading
// screen starts. The goal: a race scene ready within 0.5 s of the loading screen's start.
#include <benchmark/benchmark.h>

#include "content/Textures.h"

namespace {

void FetchRaceKit() {
    for (int i = 0; i <= static_cast<int>(content::Surface::Gravel); ++i)
        benchmark::DoNotOptimize(content::SurfaceTexture(static_cast<content::Surface>(i)));
    for (int i = 0; i < content::FacadeStyleCount(); ++i)
        for (bool night : {false, true}) benchmark::DoNotOptimize(content::FacadeTexture(i, night));
    for (int i = 0; i < content::BillboardCount(); ++i)
        benchmark::DoNotOptimize(content::BillboardTexture(i));
}

// Before: the scene builder paints each texture in its own frame.
void BM_RaceKitCold_MainThread(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        content::ClearTextureCache();
        state.ResumeTiming();
        FetchRaceKit();
    }
}
BENCHMARK(BM_RaceKitCold_MainThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// After: the loading screen starts the prepaint; the builder's fetches wait only for what is left.
void BM_RaceKitCold_Prepaint(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        content::ClearTextureCache();
        state.ResumeTiming();
        content::PrepaintRaceKit();
        FetchRaceKit();
        content::WaitForPrepaint();
    }
}
BENCHMARK(BM_RaceKitCold_Prepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// A second race of the process: everything is in the cache.
void BM_RaceKitWarm(benchmark::State& state) {
    FetchRaceKit();
    for (auto _ : state) FetchRaceKit();
}
BENCHMARK(BM_RaceKitWarm)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// The cost of a race load's texture painting: the kit textures a track is built from (surfaces,
// building fronts, boards), cold (the first paint of a process, made so by clearing the cache) and
// warm, painted on the main thread as the scene builder would, or by the prepaint that the loading
// screen starts. The goal: a race scene ready within 0.5 s of the loading screen's start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "content/Textures.h"
#include "flow/LoadingScene.h"
#include "flow/SceneNames.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Renderer.h"
#include "scenes/Game.h"

#include "BenchGame.h"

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

// The BikeLab scene (road, kerbs, gravel, barriers, boards: the kit a race track uses) without a
// GPU, in a game set up as the application does. Cold clears the painted textures first; via the
// loading screen runs its frames (headless, so they cost little) until the scene is active. The
// loading screen's minimum time (World::asyncLoadSeconds of the clock) is not in these figures.
// Materials keep their textures for the process, so only a process's first load is truly cold: run
// each cold benchmark in a process of its own (--benchmark_filter); run together, only the first
// repetition of a process is cold.
void BikeLabLoad(benchmark::State& state, bool cold, bool viaLoadingScreen) {
    kv::Log::SetQuiet(true);
    kv::PrefStore prefs;
    kv::PlayerPrefs::SetStore(&prefs);
    constexpr int kMaxFrames = 1000;  // far past the loading screen's minimum time
    for (auto _ : state) {
        state.PauseTiming();
        auto world = MakeHeadlessGame(state);
        if (!world) break;
        world->AddSubsystem<kv::Renderer>();
        world->LoadSceneNow(SceneNames::kMenu);
        if (cold) content::ClearTextureCache();
        state.ResumeTiming();
        if (viaLoadingScreen) {
            LoadingScene::NextScene = SceneNames::kBikeLab;
            world->LoadSceneNow(SceneNames::kLoading);
            for (int i = 0; i < kMaxFrames && world->activeScene().name() != SceneNames::kBikeLab; ++i)
                world->Frame(1.0f / 60.0f);
        } else {
            world->LoadSceneNow(SceneNames::kBikeLab);
        }
        world->Frame(1.0f / 60.0f);
        state.PauseTiming();
        content::WaitForPrepaint();
        world.reset();
        state.ResumeTiming();
    }
    kv::PlayerPrefs::SetStore(nullptr);
}

void BM_BikeLabCold_Direct(benchmark::State& state) {
    BikeLabLoad(state, true, false);
}
BENCHMARK(BM_BikeLabCold_Direct)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
void BM_BikeLabCold_ViaLoadingScreen(benchmark::State& state) {
    BikeLabLoad(state, true, true);
}
BENCHMARK(BM_BikeLabCold_ViaLoadingScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);
void BM_BikeLabWarm_Direct(benchmark::State& state) {
    BikeLabLoad(state, false, false);
}
BENCHMARK(BM_BikeLabWarm_Direct)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
void BM_BikeLabWarm_ViaLoadingScreen(benchmark::State& state) {
    BikeLabLoad(state, false, true);
}
BENCHMARK(BM_BikeLabWarm_ViaLoadingScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();

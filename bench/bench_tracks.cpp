// Opening a race: from the loading screen's start to the race scene's first frame, for each themed
// scene with a chosen level (its track built in full, the 18 player bikes and the opponents made,
// HUD, cameras and controls), into an offscreen GL frame; the goal is a median under 0.5 s. The
// engine's minimum time on the loading screen (World::asyncLoadSeconds, 1 s in the game) is set to
// zero here, so the figure is the work itself. Also the track alone (description to scene objects)
// and the process's peak resident memory after each run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include "BenchWindow.h"
#include "content/TrackBuilder.h"
#include "content/TrackDesc.h"
#include "content/TrackLayout.h"
#include "flow/LoadingScene.h"
#include "flow/SceneNames.h"
#include "menu/MenuManager.h"
#include "menu/ModeSelectionHandler.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Renderer.h"
#include "scenes/Game.h"

#include "BenchGame.h"
#include "state/PrefKeys.h"

namespace {

constexpr int kBenchLevel = 7;  // past the help pages of the first stadium levels
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxLoadingFrames = 600;

double PeakResidentMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

// The menu's hand-off for a career level, as Play writes it.
void HandOff(int mode, int level) {
    kv::PlayerPrefs::SetInt(Keys::kSelectedVehicle, 0);
    kv::PlayerPrefs::SetString(Keys::kPlayerVehicle, "");
    kv::PlayerPrefs::SetString(Keys::kRaceType, "Circuit");
    kv::PlayerPrefs::SetString(Keys::kAiDifficulty, "Meduim");
    kv::PlayerPrefs::SetInt(Keys::kOpponents, 5);
    kv::PlayerPrefs::SetInt(Keys::kLaps, 3);
    kv::PlayerPrefs::SetInt(Keys::kMVehicleIndex, 0);
    MenuManager::CurrentLevel = level;
    ModeSelectionHandler::CurrentMode = mode;
    LoadingScene::NextScene = SceneNames::RaceSceneForMode(mode);
}

void LoadingToFirstRaceFrame(benchmark::State& state, int mode, bool gpu = true) {
    kv::Window* window = gpu ? SharedHeadlessWindow(state) : nullptr;
    if (gpu && !window) return;
    kv::Log::SetQuiet(true);
    kv::PrefStore prefs;
    kv::PlayerPrefs::SetStore(&prefs);
    auto world = MakeHeadlessGame(state);
    if (!world) return;
    world->asyncLoadSeconds = 0.0f;
    kv::Renderer* renderer =
        window ? world->AddSubsystem<kv::Renderer>(window) : world->AddSubsystem<kv::Renderer>();
    const std::string race = SceneNames::RaceSceneForMode(mode);
    for (auto _ : state) {
        state.PauseTiming();
        HandOff(mode, kBenchLevel);
        world->LoadSceneNow(SceneNames::kBoot);
        world->Frame(kFrame);
        state.ResumeTiming();
        world->LoadSceneNow(SceneNames::kLoading);
        int frames = 0;
        while (world->activeScene().name() != race && frames++ < kMaxLoadingFrames) world->Frame(kFrame);
        world->Frame(kFrame);  // the race scene's first frame
        renderer->WaitForGpu();
        if (frames >= kMaxLoadingFrames) state.SkipWithError("the race scene never opened");
        state.counters["loadingFrames"] = frames;
    }
    // For comparison: a later frame of the same race scene, everything uploaded.
    auto start = std::chrono::steady_clock::now();
    world->Frame(kFrame);
    renderer->WaitForGpu();
    state.counters["laterFrameMs"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["peakRssMB"] = PeakResidentMb();
    world.reset();
    kv::PlayerPrefs::SetStore(nullptr);
}

void BM_LoadStadiumRace(benchmark::State& state) {
    LoadingToFirstRaceFrame(state, 1);
}
void BM_LoadBeachRace(benchmark::State& state) {
    LoadingToFirstRaceFrame(state, 2);
}
void BM_LoadCityRace(benchmark::State& state) {
    LoadingToFirstRaceFrame(state, 3);
}
BENCHMARK(BM_LoadStadiumRace)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_LoadBeachRace)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
BENCHMARK(BM_LoadCityRace)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly();
// The same without a GPU: the game's own work, with nothing drawn.
void BM_LoadCityRace_NoGpu(benchmark::State& state) {
    LoadingToFirstRaceFrame(state, 3, false);
}
BENCHMARK(BM_LoadCityRace_NoGpu)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

// One track from its description to its scene objects (road, colliders, containers, scenery).
void BuildOneTrack(benchmark::State& state, content::TrackTheme theme) {
    content::TrackSet set;
    std::string error;
    if (!content::LoadTrackSet(content::TrackFileFor(theme), &set, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const content::TrackDesc& desc = set.levels.back();
    for (auto _ : state) {
        kv::World world;
        world.AddSubsystem<kv::PhysicsWorld>();
        content::TrackLayout layout = content::LayOutTrack(desc);
        content::BuildTrack(desc, layout, theme, kv::GameObject::Create("Track"));
        world.Frame(kFrame);  // colliders in the physics world
    }
}
void BM_BuildStadiumTrack(benchmark::State& state) {
    BuildOneTrack(state, content::TrackTheme::Stadium);
}
void BM_BuildCityTrack(benchmark::State& state) {
    BuildOneTrack(state, content::TrackTheme::City);
}
void BM_BuildFreeRideMap(benchmark::State& state) {
    BuildOneTrack(state, content::TrackTheme::FreeRide);
}
BENCHMARK(BM_BuildStadiumTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildCityTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFreeRideMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

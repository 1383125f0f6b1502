// Building the menu scene: from reading its data files to the first frame drawn, once without a
// GPU and once into an offscreen GL frame of 1280x720. The goal is a median under 150 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "BenchWindow.h"
#include "content/UiSprites.h"
#include "flow/SceneNames.h"
#include "menu/MenuCatalogues.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "scenes/MenuScene.h"

namespace {

// One build: the catalogues are read and checked, the scene is built, one frame is drawn.
void BuildOnce(kv::World& world) {
    MenuCatalogues data;
    std::string error;
    if (!LoadMenuCatalogues(data, &error)) std::abort();
    world.RegisterScene(SceneNames::kMenu, 1, [&data](kv::Scene& s) { BuildMenuScene(s, data); });
    world.LoadSceneNow(SceneNames::kMenu);
    world.Frame(1.0f / 60.0f);
}

void Measure(benchmark::State& state, kv::Window* window) {
    kv::Log::SetQuiet(true);
    content::RegisterUiSprites();  // the theme pictures too
    kv::PrefStore prefs;
    kv::PlayerPrefs::SetStore(&prefs);
    for (auto _ : state) {
        state.PauseTiming();
        prefs.DeleteAll();  // a fresh install every time
        auto world = std::make_unique<kv::World>();
        kv::AddEngineSubsystems(*world, {});
        if (window)
            world->AddSubsystem<kv::Renderer>(window);
        else
            world->AddSubsystem<kv::Renderer>();
        state.ResumeTiming();
        BuildOnce(*world);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    kv::PlayerPrefs::SetStore(nullptr);
}

void BM_MenuSceneToFirstFrame_NoGpu(benchmark::State& state) {
    Measure(state, nullptr);
}

void BM_MenuSceneToFirstFrame_Gl(benchmark::State& state) {
    if (kv::Window* w = SharedHeadlessWindow(state)) Measure(state, w);
}

BENCHMARK(BM_MenuSceneToFirstFrame_NoGpu)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
BENCHMARK(BM_MenuSceneToFirstFrame_Gl)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

}  // namespace

BENCHMARK_MAIN();

// Start-up cost, in process: the game's set-up and the boot scene's first frame (without a GPU and
// into an offscreen GL frame of 1280x720, the renderer made afresh each time: fonts, shaders and
// uploads included), opening the window with its renderer, and painting the generated art (every
// UI sprite, every texture of the kit). The goal for the boot screen is 0.3 s from process start
// to the first frame; the process's own loading and the first window and GL context of a process
// come on top of the set-up measured here, so BM_ExecToFirstFrame also runs the game itself.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "BenchWindow.h"
#include "content/Palette.h"
#include "content/Textures.h"
#include "content/UiSprites.h"
#include "flow/SceneNames.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/Window.h"
#include "scenes/Game.h"

#include "BenchGame.h"

namespace {

// What RunApplication does up to the first frame of the boot scene, as a fresh process would: an
// empty sprite library, the engine subsystems, the game's data and scenes, the renderer.
void BootToFirstFrame(benchmark::State& state, kv::Window* window) {
    kv::Log::SetQuiet(true);
    kv::PrefStore prefs;
    kv::PlayerPrefs::SetStore(&prefs);
    for (auto _ : state) {
        state.PauseTiming();
        prefs.DeleteAll();
        kv::SpriteLibrary::Clear();
        state.ResumeTiming();
        auto world = MakeHeadlessGame(state);
        if (!world) break;
        kv::Renderer* r =
            window ? world->AddSubsystem<kv::Renderer>(window) : world->AddSubsystem<kv::Renderer>();
        world->LoadSceneNow(SceneNames::kBoot);
        world->Frame(1.0f / 60.0f);
        r->WaitForGpu();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    kv::PlayerPrefs::SetStore(nullptr);
}

void BM_BootToFirstFrame_NoGpu(benchmark::State& state) {
    BootToFirstFrame(state, nullptr);
}
BENCHMARK(BM_BootToFirstFrame_NoGpu)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10);

void BM_BootToFirstFrame_Gl(benchmark::State& state) {
    if (kv::Window* w = SharedHeadlessWindow(state)) BootToFirstFrame(state, w);
}
BENCHMARK(BM_BootToFirstFrame_Gl)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10);

// The headless window and a renderer in it (SDL's video system, the GL context, fonts, shaders).
void BM_WindowAndRenderer(benchmark::State& state) {
    for (auto _ : state) {
        kv::WindowOptions o;
        o.headless = true;
        kv::WindowResult wr = kv::Window::Create(o);
        if (!wr.ok()) {
            state.SkipWithError(wr.error.c_str());
            break;
        }
        kv::World world;
        kv::Renderer* r = world.AddSubsystem<kv::Renderer>(wr.window.get());
        r->WaitForGpu();
        benchmark::DoNotOptimize(r->ok());
    }
}
BENCHMARK(BM_WindowAndRenderer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// Registering the sprites, then painting every one of them (a look-up paints a sprite not painted yet).
void BM_UiSpritesRegister(benchmark::State& state) {
    for (auto _ : state) {
        kv::SpriteLibrary::Clear();
        content::RegisterUiSprites();
    }
}
BENCHMARK(BM_UiSpritesRegister)->Unit(benchmark::kMillisecond);

void BM_UiSpritesPaintAll(benchmark::State& state) {
    int texels = 0;
    for (auto _ : state) {
        kv::SpriteLibrary::Clear();
        content::RegisterUiSprites();
        texels = 0;
        for (const std::string& name : kv::SpriteLibrary::Names())
            if (const kv::Sprite* s = kv::SpriteLibrary::Find(name))
                texels += s->texture->width() * s->texture->height();
    }
    state.counters["texels"] = texels;
}
BENCHMARK(BM_UiSpritesPaintAll)->Unit(benchmark::kMillisecond);

// Every texture of the kit: paints, rims, rider suits, surfaces, facades and billboards.
void BM_TexturesPaintAll(benchmark::State& state) {
    for (auto _ : state) {
        content::ClearTextureCache();
        for (int i = 0; i < content::PaintCount(); ++i) benchmark::DoNotOptimize(content::PaintTexture(i));
        for (int i = 0; i < content::RimCount(); ++i) benchmark::DoNotOptimize(content::RimTexture(i));
        for (int i = 0; i < content::RiderSuitCount(); ++i)
            benchmark::DoNotOptimize(content::RiderSuitTexture(i));
        for (int i = 0; i <= static_cast<int>(content::Surface::Gravel); ++i)
            benchmark::DoNotOptimize(content::SurfaceTexture(static_cast<content::Surface>(i)));
        for (int i = 0; i < content::FacadeStyleCount(); ++i)
            for (bool night : {false, true}) benchmark::DoNotOptimize(content::FacadeTexture(i, night));
        for (int i = 0; i < content::BillboardCount(); ++i)
            benchmark::DoNotOptimize(content::BillboardTexture(i));
    }
}
BENCHMARK(BM_TexturesPaintAll)->Unit(benchmark::kMillisecond);

// The game itself, as a player starts it: from the exec of the korvane beside this program (window
// mode, on SDL's offscreen driver when there is no display) to its log line "first frame after N
// ms", written once the first frame is presented. The time is the wall time seen from here;
// in_process_ms is the game's own figure, counted from the start of its static initialisation.
void BM_ExecToFirstFrame(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec).parent_path() / "korvane";
    if (ec || !fs::exists(exe)) {
        state.SkipWithError("no korvane beside the benchmark");
        return;
    }
    fs::path dir = fs::temp_directory_path() / ("korvane-bench-startup-" + std::to_string(getpid()));
    fs::create_directories(dir / "data", ec);
    std::ofstream(dir / "first-frame.kvs") << "wait 0.001\nquit\n";
    std::vector<std::string> args = {exe.string(), "--verbose",
                                     "--script",   (dir / "first-frame.kvs").string(),
                                     "--data-dir", (dir / "data").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    double inProcessMs = 0.0;
    int runs = 0;
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        FILE* log = fdopen(fds[0], "r");
        std::optional<double> logged;
        char line[512];
        while (spawned == 0 && std::fgets(line, sizeof line, log)) {
            const char* at = std::strstr(line, "first frame after ");
            if (at && !logged) {
                state.SetIterationTime(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                logged = std::strtod(at + std::strlen("first frame after "), nullptr);
            }
        }
        std::fclose(log);
        int status = 0;
        if (spawned == 0) waitpid(pid, &status, 0);
        if (!logged) {
            state.SkipWithError("the game logged no first frame");
            break;
        }
        inProcessMs += *logged;
        ++runs;
    }
    if (runs) state.counters["in_process_ms"] = inProcessMs / runs;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_ExecToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10);

}  // namespace

BENCHMARK_MAIN();

#include "platform/app/Application.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdsSubsystem.h"
#include "platform/app/Autopilot.h"
#include "platform/app/PrefsSaver.h"
#include "platform/app/Script.h"
#include "platform/app/StateJson.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/SdlEvents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/DataDir.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/EventSystem.h"

namespace kv {

namespace {

// The start of the process as near as the program can take it: while the statics are set up,
// before main runs. The log's "first frame after N ms" counts from here.
const std::chrono::steady_clock::time_point gProcessStart = std::chrono::steady_clock::now();

bool ScriptTakesScreenshots(const std::vector<ScriptCommand>& commands) {
    for (auto& c : commands)
        if (c.verb == "screenshot") return true;
    return false;
}

std::string ScreenshotPath(const AppOptions& o) {
    std::filesystem::path dir = DefaultDataDir(o.dataDir) / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::time_t t = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
    return (dir / (std::string("korvane-") + stamp + ".png")).string();
}

struct Run {
    const AppOptions& o;
    World& world;
    std::unique_ptr<ScriptRunner> script;
    Window* window = nullptr;  // null in headless runs without a GPU
    SdlEvents* events = nullptr;
    int exitCode = kExitOk;
    bool firstFrameDone = false;

    // One frame of the world; the first one (drawn and, with a window, presented) is logged with
    // the time since the process started.
    void Frame(float dt) {
        world.Frame(dt);
        if (firstFrameDone) return;
        firstFrameDone = true;
        auto sinceStart = std::chrono::steady_clock::now() - gProcessStart;
        double ms = std::chrono::duration<double, std::milli>(sinceStart).count();
        char text[64];
        std::snprintf(text, sizeof text, "first frame after %.1f ms", ms);
        Log::Info(text);
    }

    bool Done() const {
        if (world.quitRequested) return true;
        if (o.seconds && world.time.realtime + 1e-9 >= *o.seconds) return true;
        if (script && script->status() != ScriptRunner::Status::Running && !o.seconds) return true;
        return false;
    }

    // Runs the script up to its next wait; false when the run must end.
    bool StepScript() {
        if (!script || script->status() != ScriptRunner::Status::Running) return true;
        if (script->Step(world) == ScriptRunner::Status::Failed) {
            std::cerr << script->failure() << "\n";
            exitCode = kExitScriptFailed;
            return false;
        }
        return !script->quitRequested();
    }

    void Headless() {
        while (!Done()) {
            if (!StepScript() || Done()) return;
            Frame(o.frameTime);
        }
    }

    // Real time: frames follow the clock, the window paces them, and the game sleeps while the
    // window is in the background.
    void Windowed() {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        bool paused = false;
        while (!Done()) {
            AppEvents ev;
            events->pixelScale = window->pixelRatio();
            window->PollEvents([&](const void* e) { events->HandleEvent(e, ev); });
            events->ReadSensors();
            if (ev.quit || window->closeRequested()) return;
            if (ev.toggleFullscreen) window->ToggleFullscreen();
            if (ev.resized || ev.focusGained) SyncScreenSize();
            if (ev.screenshot) TakeScreenshot(ScreenshotPath(o));
            if (ev.focusLost && !paused) {
                paused = true;
                if (auto* saver = world.GetSubsystem<PrefsSaver>()) saver->SaveNow();
                AudioListener::SetMute(true, MuteReason::Focus);
            }
            if (ev.focusGained && paused) {
                paused = false;
                AudioListener::SetMute(false, MuteReason::Focus);
                last = Clock::now();  // the time away does not count
            }
            if (paused) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                continue;
            }
            if (!StepScript()) return;
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            Frame(dt);
        }
    }

    void SyncScreenSize() {
        if (!window) return;
        int w = window->drawableWidth(), h = window->drawableHeight();
        if (auto* in = world.GetSubsystem<InputSystem>()) in->SetScreenSize(w, h);
        EventSystem::Ensure(world)->SetScreenSize(w, h);
    }

    bool TakeScreenshot(const std::string& path) {
        Renderer* r = world.GetSubsystem<Renderer>();
        std::string err;
        if (!r || !r->SaveScreenshot(path, &err)) {
            std::cerr << "korvane: no screenshot: " << (err.empty() ? "there is no renderer" : err) << "\n";
            return false;
        }
        Log::Info("screenshot written to " + path);
        return true;
    }
};

}  // namespace

void AddEngineSubsystems(World& world, const AppOptions& o) {
    world.asyncLoadSeconds = 1.0f;
    world.AddSubsystem<InputSystem>();
    EventSystem::Ensure(world);
    world.AddSubsystem<PhysicsWorld>();
    world.AddSubsystem<TweenSystem>();
    world.AddSubsystem<AudioSystem>(AudioSystem::GameBackend(o.headless));
    ads::AdsSubsystem::Install(world);
    world.AddSubsystem<PrefsSaver>();
}

int RunApplication(const AppOptions& o, const GameSetup& setup) {
    Log::SetQuiet(!o.verbose && !o.demo);
    // Headless runs are repeatable: without --seed they still start from a fixed seed.
    if (o.seed)
        Random::InitState(*o.seed);
    else if (o.headless)
        Random::InitState(1);

    ads::NetworkMode adMode = ads::NetworkMode::Test;
    ads::ParseNetworkMode(o.ads, &adMode);  // the option parser has already checked the text
    // Headless frames take a fraction of their time: the network keeps pace by waiting in the frames
    // in which its jobs fall due, so a headless run repeats exactly.
    ads::SetNetworkMode(adMode, /*repeatable=*/o.headless);

    PrefStore store(DefaultDataDir(o.dataDir));
    store.Load();
    // A recovery from a copy, or a save that could not be read, is said once whatever the log level.
    if (!store.LoadNotice().empty()) std::cerr << "korvane: " << store.LoadNotice() << "\n";
    PlayerPrefs::SetStore(&store);

    int code = kExitOk;
    std::unique_ptr<Window> window;  // outlives the world, whose renderer draws into it
    {
        World world;
        AddEngineSubsystems(world, o);
        InputSystem* input = world.GetSubsystem<InputSystem>();
        if (o.demo) {
            // The demo tells what happens, line by line: scene changes and the game's own notes.
            world.onSceneChanged = [](const std::string& name) {
                std::cout << "scene: " << name << std::endl;
            };
            Log::SetSink([](LogLevel level, const std::string& line) {
                if (level == LogLevel::Info)
                    std::cout << "  " << line.substr(line.find(' ', line.find(' ') + 1) + 1) << std::endl;
                else
                    std::cerr << line << std::endl;
            });
        }

        std::string error;
        if (setup && !setup(world, o, &error)) {
            std::cerr << "korvane: " << error << "\n";
            PlayerPrefs::SetStore(nullptr);
            return kExitStartFailed;
        }

        if (o.autopilot) Autopilot::Set(true);

        std::vector<ScriptCommand> commands;
        std::string scriptPath = o.script;
        if (scriptPath.empty() && o.demo) scriptPath = Assets::Path("demo.kvs").string();
        if (!scriptPath.empty()) {
            ScriptParseResult parsed = ParseScriptFile(scriptPath);
            if (!parsed.ok()) {
                std::cerr << "korvane: " << parsed.error << "\n";
                PlayerPrefs::SetStore(nullptr);
                return kExitBadInput;
            }
            commands = std::move(parsed.commands);
        }
        const std::optional<size_t> scriptCommands =
            scriptPath.empty() ? std::nullopt : std::optional<size_t>(commands.size());
        if (std::string note = RunLengthNote(o, scriptCommands); !note.empty())
            std::cerr << "korvane: " << note << "\n";

        std::string first = o.scene.empty() ? world.SceneNameAt(0) : o.scene;
        if (!world.HasScene(first)) {
            std::cerr << "korvane: there is no scene named \"" << first << "\"\n";
            PlayerPrefs::SetStore(nullptr);
            return kExitBadInput;
        }

        // A window: always when playing; in headless runs only when a picture is asked for.
        bool wantsPixels = !o.headless || !o.screenshot.empty() || ScriptTakesScreenshots(commands);
        if (wantsPixels) {
            WindowOptions wo;
            wo.headless = o.headless;
            if (o.windowWidth > 0) {
                wo.width = o.windowWidth;
                wo.height = o.windowHeight;
            }
            WindowResult wr = Window::Create(wo);
            if (!wr.ok()) {
                std::cerr << "korvane: " << wr.error << "\n";
                PlayerPrefs::SetStore(nullptr);
                return kExitStartFailed;
            }
            window = std::move(wr.window);
        }
        Renderer* renderer =
            window ? world.AddSubsystem<Renderer>(window.get()) : world.AddSubsystem<Renderer>();
        if (!renderer->ok()) {
            std::cerr << "korvane: " << renderer->error() << "\n";
            PlayerPrefs::SetStore(nullptr);
            return kExitStartFailed;
        }
        std::unique_ptr<SdlEvents> events;
        if (window && !o.headless) {
            events =
                std::make_unique<SdlEvents>(world.GetSubsystem<InputSystem>(), EventSystem::Ensure(world));
            std::string err;
            if (!events->Init(&err)) Log::Warning(err);  // the keyboard and the mouse still work
        }

        Run run{o, world, nullptr, window.get(), events.get()};
        // An empty script is a finished one, so the run ends instead of going on with no end given.
        if (scriptCommands) {
            ScriptHooks hooks;
            hooks.key = [input](const std::string& key, bool down) { input->SetKey(key, down); };
            hooks.tilt = [input](float x, float y, float z) { input->SetAcceleration(Vector3(x, y, z)); };
            hooks.screenshot = [&run](const std::string& path) { return run.TakeScreenshot(path); };
            run.script = std::make_unique<ScriptRunner>(std::move(commands), hooks);
        }
        run.SyncScreenSize();
        world.LoadSceneNow(first);
        if (events)
            run.Windowed();
        else
            run.Headless();
        code = run.exitCode;
        if (!o.screenshot.empty() && !run.TakeScreenshot(o.screenshot) && code == kExitOk)
            code = kExitStartFailed;

        if (!o.stateJson.empty()) {
            std::string err;
            if (!WriteStateJson(world, o.stateJson, &err)) {
                std::cerr << "korvane: " << err << "\n";
                if (code == kExitOk) code = kExitStartFailed;
            }
        }
        if (auto* saver = world.GetSubsystem<PrefsSaver>()) saver->SaveNow();
    }
    PlayerPrefs::SetStore(nullptr);
    Log::SetSink({});
    return code;
}

int ApplicationMain(int argc, char** argv, const GameSetup& setup) {
    std::vector<std::string> args(argv + 1, argv + argc);
    OptionsResult parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "korvane: " << parsed.error << "\n" << UsageText();
        return kExitBadInput;
    }
    if (parsed.options.help) {
        std::cout << UsageText();
        return kExitOk;
    }
    if (parsed.options.version) {
        std::cout << "korvane " << KORVANE_VERSION << "\n";
        return kExitOk;
    }
    return RunApplication(parsed.options, setup);
}

}  // namespace kv

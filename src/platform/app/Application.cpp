#include "platform/app/Application.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "platform/app/Script.h"
#include "platform/app/StateJson.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/prefs/DataDir.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kv {

namespace {

// Saves the preference store at the end of every frame that changed it.
class PrefsSaver : public Subsystem {
public:
    void EndFrame() override { PlayerPrefs::SaveIfDirty(); }
};

struct Run {
    const AppOptions& o;
    World& world;
    std::unique_ptr<ScriptRunner> script;
    int exitCode = kExitOk;

    bool Done() const {
        if (world.quitRequested) return true;
        if (o.seconds && world.time.realtime + 1e-9 >= *o.seconds) return true;
        if (script && script->status() != ScriptRunner::Status::Running && !o.seconds) return true;
        return false;
    }

    void Loop() {
        while (!Done()) {
            if (script && script->status() == ScriptRunner::Status::Running) {
                if (script->Step(world) == ScriptRunner::Status::Failed) {
                    std::cerr << script->failure() << "\n";
                    exitCode = kExitScriptFailed;
                    return;
                }
                if (script->quitRequested()) return;
                if (Done()) return;
            }
            world.Frame(o.frameTime);
        }
    }
};

}  // namespace

void AddEngineSubsystems(World& world, const AppOptions& o) {
    world.asyncLoadSeconds = 1.0f;
    world.AddSubsystem<InputSystem>();
    EventSystem::Ensure(world);
    world.AddSubsystem<TweenSystem>();
    world.AddSubsystem<AudioSystem>(AudioSystem::GameBackend(o.headless));
    world.AddSubsystem<PrefsSaver>();
}

int RunApplication(const AppOptions& o, const GameSetup& setup) {
    Log::SetQuiet(!o.verbose && !o.demo);
    // Headless runs are repeatable: without --seed they still start from a fixed seed.
    if (o.seed)
        Random::InitState(*o.seed);
    else if (o.headless)
        Random::InitState(1);

    PrefStore store(DefaultDataDir(o.dataDir));
    store.Load();
    PlayerPrefs::SetStore(&store);

    int code = kExitOk;
    {
        World world;
        AddEngineSubsystems(world, o);
        InputSystem* input = world.GetSubsystem<InputSystem>();
        if (o.demo) {
            // The demo tells what happens, line by line: scene changes and the game's own notes.
            world.onSceneChanged = [](const std::string& name) { std::cout << "scene: " << name << std::endl; };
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

        std::unique_ptr<ScriptRunner> script;
        std::string scriptPath = o.script;
        if (scriptPath.empty() && o.demo) scriptPath = Assets::Path("demo.kvs").string();
        if (!scriptPath.empty()) {
            ScriptParseResult parsed = ParseScriptFile(scriptPath);
            if (!parsed.ok()) {
                std::cerr << "korvane: " << parsed.error << "\n";
                PlayerPrefs::SetStore(nullptr);
                return kExitBadInput;
            }
            ScriptHooks hooks;
            hooks.key = [input](const std::string& key, bool down) { input->SetKey(key, down); };
            hooks.tilt = [input](float x, float y, float z) { input->SetAcceleration(Vector3(x, y, z)); };
            script = std::make_unique<ScriptRunner>(std::move(parsed.commands), hooks);
        }

        std::string first = o.scene.empty() ? world.SceneNameAt(0) : o.scene;
        if (!world.HasScene(first)) {
            std::cerr << "korvane: there is no scene named \"" << first << "\"\n";
            PlayerPrefs::SetStore(nullptr);
            return kExitBadInput;
        }
        world.LoadSceneNow(first);

        Run run{o, world, std::move(script)};
        run.Loop();
        code = run.exitCode;

        if (!o.stateJson.empty()) {
            std::string err;
            if (!WriteStateJson(world, o.stateJson, &err)) {
                std::cerr << "korvane: " << err << "\n";
                if (code == kExitOk) code = kExitStartFailed;
            }
        }
        PlayerPrefs::SaveIfDirty();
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

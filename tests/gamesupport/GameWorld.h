#pragma once
// A headless world with the game's scenes registered, a memory-only preference store and the
// deterministic clock: the fixture of the game's tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "scenes/Game.h"
#include "support/AdWorkerSettle.h"

namespace kvtest {

class GameWorld {
public:
    explicit GameWorld(kv::AppOptions options = {}) {
        kv::PlayerPrefs::SetStore(&prefs);
        kv::AddEngineSubsystems(world, options);
        AdWorkerSettle::Install(world);
        std::string error;
        ok = SetupGame(world, options, &error);
        EXPECT_TRUE(ok) << error;
    }
    ~GameWorld() { kv::PlayerPrefs::SetStore(nullptr); }

    void Start(const std::string& scene) { world.LoadSceneNow(scene); }
    void Step(float seconds) { world.RunFor(seconds, frame); }
    bool WaitScene(const std::string& name, float maxSeconds) {
        return world.RunUntil([&] { return world.activeScene().name() == name; }, maxSeconds, frame);
    }
    kv::GameObject* Find(const std::string& name) { return world.Find(name); }
    std::string TextOf(const std::string& name) {
        kv::GameObject* go = Find(name);
        if (!go) return "<no object " + name + ">";
        auto* t = go->GetComponent<kv::Text>();
        return t ? t->text() : "<no text on " + name + ">";
    }
    bool Click(const std::string& name) {
        kv::GameObject* go = Find(name);
        if (!go) return false;
        return kv::EventSystem::Ensure(world)->Click(go) != kv::EventSystem::Delivery::None;
    }

    kv::PrefStore prefs;  // declared before the world: the world's shutdown may still write
    kv::World world;
    float frame = 1.0f / 60.0f;
    bool ok = false;
};

}  // namespace kvtest

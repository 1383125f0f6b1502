#pragma once
// A world for the rider tests: physics, input, UI pointers and a memory-only preference store, with
// the rider hooks cleared, and counters for the hooks the controls call.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/EventSystem.h"
#include "vehicle/BikeRaceLink.h"
#include "vehicle/RiderRaceLink.h"

namespace ridertest {

constexpr float kFrame = 1.0f / 60.0f;

inline bool Finite(const kv::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class RiderRig : public ::testing::Test {
protected:
    kv::PrefStore prefs;  // before the world: its shutdown may still write
    kv::World world;
    kv::PhysicsWorld* physics = nullptr;
    kv::InputSystem* input = nullptr;
    kv::EventSystem* es = nullptr;
    // How often the controls called into the race.
    int respawns = 0, pauses = 0, pauseResumes = 0, cameraSwitches = 0, accelHintsHidden = 0;
    bool started = true, backmoving = false;

    void SetUp() override {
        kv::PlayerPrefs::SetStore(&prefs);
        kv::Physics::ResetToDefaults();
        BikeRaceLink::Reset();
        RiderRaceLink::Reset();
        physics = world.AddSubsystem<kv::PhysicsWorld>();
        input = world.AddSubsystem<kv::InputSystem>();
        es = kv::EventSystem::Ensure(world);
    }
    void TearDown() override {
        RiderRaceLink::Reset();
        BikeRaceLink::Reset();
        kv::Physics::ResetToDefaults();
        kv::PlayerPrefs::SetStore(nullptr);
    }
    // Hooks that count instead of reaching a race.
    void CountingHooks() {
        RiderRaceLink::raceStarted = [this] { return started; };
        RiderRaceLink::respawnRacer = [this](kv::GameObject&, float) { ++respawns; };
        RiderRaceLink::pauseRace = [this] { ++pauses; };
        RiderRaceLink::pauseResume = [this] { ++pauseResumes; };
        RiderRaceLink::switchCamera = [this] { ++cameraSwitches; };
        RiderRaceLink::hideAccelerateHelp = [this] { ++accelHintsHidden; };
        RiderRaceLink::backmoving = [this] { return backmoving; };
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kFrame);
    }
    void Run(float seconds) { world.RunFor(seconds, kFrame); }
};

}  // namespace ridertest

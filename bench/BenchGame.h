#pragma once
// A headless game world as a fresh process makes it: the engine subsystems, then the game's data
// and scenes. Null, with the benchmark skipped, when the game's data cannot be read.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/Options.h"
#include "platform/core/World.h"
#include "scenes/Game.h"

inline std::unique_ptr<kv::World> MakeHeadlessGame(benchmark::State& state) {
    kv::AppOptions options;
    options.headless = true;
    auto world = std::make_unique<kv::World>();
    kv::AddEngineSubsystems(*world, options);
    std::string error;
    if (!SetupGame(*world, options, &error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return world;
}

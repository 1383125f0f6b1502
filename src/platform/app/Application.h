#pragma once
// The application: the preference store, the world with its subsystems, the main loop (a window, or
// headless with a fixed frame time), automation scripts and the exit snapshot.
#include <functional>
#include <string>

#include "platform/app/Options.h"

namespace kv {

class World;

// Registers the game's scenes and loads its catalogues; false with a sentence in error stops the
// game before the first frame.
using GameSetup = std::function<bool(World& world, const AppOptions& options, std::string* error)>;

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitScriptFailed = 1;
inline constexpr int kExitBadInput = 2;   // command line, script syntax, unknown scene
inline constexpr int kExitStartFailed = 3;  // data files, window, GL, fonts

int RunApplication(const AppOptions& options, const GameSetup& setup);

// The engine services every world of the game has (input, UI events, tweens, saving the
// preferences), in frame order. Tests build their worlds with it too.
void AddEngineSubsystems(World& world, const AppOptions& options);

// Entry point for main(): parses argv and runs.
int ApplicationMain(int argc, char** argv, const GameSetup& setup);

}  // namespace kv

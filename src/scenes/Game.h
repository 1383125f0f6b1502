#pragma once
#include <string>

#include "platform/app/Options.h"

namespace kv {
class World;
}

// Loads the game's data and registers every scene with its build position. False, with one
// sentence in error, when a data file is missing or malformed.
bool SetupGame(kv::World& world, const kv::AppOptions& options, std::string* error);

#pragma once
// The --state-json snapshot: scene, clocks, every preference, every named widget, and whatever the
// game adds (its bikes) through sections.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace kv {

class World;

using StateSection = std::function<nlohmann::json(World&)>;
// Adds a top-level member filled at write time (the game registers "motorbikes").
void AddStateSection(const std::string& name, StateSection section);
void ClearStateSections();

nlohmann::json CaptureState(World& world);
bool WriteStateJson(World& world, const std::string& path, std::string* error);

}  // namespace kv

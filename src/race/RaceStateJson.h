#pragma once
// The race section of the --state-json snapshot: race type and state, the countdown, the race's
// figures and one entry per racer. Null while no race manager is live.
#include <nlohmann/json.hpp>

nlohmann::json CaptureRaceState();
// Adds (or replaces) the "race" section of the snapshot.
void RegisterRaceStateSection();

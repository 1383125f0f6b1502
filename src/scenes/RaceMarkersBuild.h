#pragma once
// Builds the racers' markers into a race scene: the behaviour that gives each racer its name tag,
// minimap pointer and (the player) waypoint arrow, and the minimap camera's follower.
namespace kv {
class Scene;
}

void BuildRaceMarkers(kv::Scene& scene);

#pragma once
// Builds the race HUD into a race scene: the "RaceHud" canvas with its RaceUI controller, the
// starting-grid panel, the race panel (position, laps and times, live standings, wrong-way sign,
// drift points, speedometer, gear and nitro bar) and the countdown and race-message labels.
namespace kv {
class Scene;
}

void BuildRaceHud(kv::Scene& scene);

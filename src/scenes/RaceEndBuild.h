#pragma once
// Builds the end-of-race screens into a race scene, above the HUD and the touch controls: the
// complete screen with its results table, reward and double-reward offer, the fail screen with its
// tips page, the pause panel with its settings, the fail hint and the screen fade; and the scene's
// video offers (nitro, coins). Call it after BuildRaceHud: it wires the HUD controller's panel
// fields. Without a HUD controller in the scene it builds nothing.
namespace kv {
class Scene;
}

void BuildRaceEndPanels(kv::Scene& scene);

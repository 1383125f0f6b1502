#include "scenes/Game.h"

#include <memory>

#include "flow/SceneNames.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "scenes/DumyGame.h"
#include "scenes/FlowScenes.h"

bool SetupGame(kv::World& world, const kv::AppOptions& options, std::string* error) {
    if (!options.assetsDir.empty()) kv::Assets::SetDirectory(options.assetsDir);
    auto flow = std::make_shared<FlowData>();
    if (!LoadFlowData(*flow, error)) return false;

    world.RegisterScene(SceneNames::kBoot, 0, [flow](kv::Scene& s) { BuildBootScene(s, *flow); });
    world.RegisterScene(SceneNames::kMenu, 1, [](kv::Scene& s) { BuildStandInMenu(s); });
    world.RegisterScene(SceneNames::kLoading, 2, [flow](kv::Scene& s) { BuildLoadingScene(s, *flow); });
    world.RegisterScene(SceneNames::kStadium, 3, [](kv::Scene& s) { BuildStandInScene(s, "STADIUM RACE"); });
    world.RegisterScene(SceneNames::kBeach, 4, [](kv::Scene& s) { BuildStandInScene(s, "BEACH RACE"); });
    world.RegisterScene(SceneNames::kCity, 5, [](kv::Scene& s) { BuildStandInScene(s, "CITY RACE"); });
    world.RegisterScene(SceneNames::kFreeRide, 6, [](kv::Scene& s) { BuildStandInScene(s, "FREE RIDE"); });
    world.RegisterScene(SceneNames::kMultiplayer, 7, [](kv::Scene& s) { BuildMultiplayerScene(s); });
    world.RegisterScene(SceneNames::kDumyGame, 20, [](kv::Scene& s) { BuildDumyGame(s); });
    return true;
}

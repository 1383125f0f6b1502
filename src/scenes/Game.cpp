/*
 * Prepares the game before its first scene: it loads and checks the data files, registers a
 * builder for each scene and connects the race code to the menu's state. The loads come first, and
 * any failure returns before a scene is registered. Builders run later, when their scene is
 * opened, so they capture the loaded data or read it again. The last steps install the links and
 * the state snapshot section, which also look at live values only when called.
 */
#include "scenes/Game.h"

#include <memory>

#include "content/UiSprites.h"
#include "flow/SceneNames.h"
#include "menu/MenuCatalogues.h"
#include "menu/MenuManager.h"
#include "menu/ModeSelectionHandler.h"
#include "platform/app/Autopilot.h"
#include "platform/app/LinkOpener.h"
#include "platform/app/StateJson.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "race/RaceManager.h"
#include "race/RaceSceneLinks.h"
#include "scenes/BikeLab.h"
#include "scenes/DemoNarrator.h"
#include "scenes/DumyGame.h"
#include "scenes/FlowScenes.h"
#include "scenes/MenuScene.h"
#include "scenes/RaceLaunch.h"
#include "scenes/RacePreview.h"
#include "scenes/RaceScene.h"
#include "scenes/RaceTracks.h"
#include "state/Texts.h"
#include "vehicle/MotorbikeTuning.h"
#include "vehicle/Motorbike_Controller.h"

namespace {

// The menu's statics as the race reads them, the autopilot switch, and a --race launch.
void InstallRaceLinks(const kv::AppOptions& options) {
    // These are functions and not copied values, so a race sees the level, mode and reward as they
    // stand when it asks, not as they were at start-up.
    CareerLink::currentLevel = [] { return MenuManager::CurrentLevel; };
    CareerLink::currentMode = [] { return ModeSelectionHandler::CurrentMode; };
    CareerLink::currentLevelReward = [] { return MenuManager::CurrentLevelReward; };
    CareerLink::setComingForMode = [] { MenuManager::ComingForMode = true; };
    kv::Autopilot::SetHandler([](bool on) { RaceManager::SetAutopilot(on); });
    std::string theme;
    int level = 0;
    // An empty or unreadable choice leaves the launch unarmed, and the game starts in the usual
    // way.
    if (!options.race.empty() && kv::ParseRaceChoice(options.race, &theme, &level))
        ArmRaceLaunch(theme, level);
}

}  // namespace

bool SetupGame(kv::World& world, const kv::AppOptions& options, std::string* error) {
    // Has to come before the loads below, which find their files through kv::Assets.
    if (!options.assetsDir.empty()) kv::Assets::SetDirectory(options.assetsDir);
    // Shared ownership, because the builders outlive this function: each lambda holds a share, and
    // reopening a scene uses the same data without another read.
    auto flow = std::make_shared<FlowData>();
    if (!LoadFlowData(*flow, error)) return false;
    auto menu = std::make_shared<MenuCatalogues>();
    if (!LoadMenuCatalogues(*menu, error)) return false;
    if (!Texts::Load(error)) return false;
    // Checked here so that a bad bike build stops the start; the scenes read it again.
    if (MotorbikeTuning tuning; !MotorbikeTuning::Load(MotorbikeTuning::DefaultPath(), tuning, error))
        return false;
    if (!RaceTracks::Load(error)) return false;
    content::RegisterUiSprites();  // the theme pictures too
    // A headless run never hands an address to the system.
    if (options.headless) kv::LinkOpener::LogOnly();

    world.RegisterScene(SceneNames::kBoot, 0, [flow](kv::Scene& s) { BuildBootScene(s, *flow); });
    // The launcher is added on top of the finished menu. A --race choice is armed further down,
    // which is early enough because this body runs when the menu is built.
    world.RegisterScene(SceneNames::kMenu, 1, [menu](kv::Scene& s) {
        BuildMenuScene(s, *menu);
        AddRaceLauncherIfArmed(s);
    });
    world.RegisterScene(SceneNames::kLoading, 2, [flow](kv::Scene& s) { BuildLoadingScene(s, *flow); });
    // The demo tells the race as a player would read it.
    const bool narrate = options.demo;
    // Makes one builder per theme number. Both values are captured by copy, since the returned
    // lambda is called after this function has ended.
    auto raceScene = [narrate](int theme) {
        return [narrate, theme](kv::Scene& s) {
            BuildRaceScene(s, theme);
            if (narrate) AddDemoNarrator(s);
        };
    };
    world.RegisterScene(SceneNames::kStadium, 3, raceScene(1));
    world.RegisterScene(SceneNames::kBeach, 4, raceScene(2));
    world.RegisterScene(SceneNames::kCity, 5, raceScene(3));
    world.RegisterScene(SceneNames::kFreeRide, 6, [](kv::Scene& s) { BuildFreeRideScene(s); });
    world.RegisterScene(SceneNames::kMultiplayer, 7, [](kv::Scene& s) { BuildMultiplayerScene(s); });
    world.RegisterScene(SceneNames::kDumyGame, 20, [](kv::Scene& s) { BuildDumyGame(s); });
    world.RegisterScene(SceneNames::kBikeLab, 21, [](kv::Scene& s) { BuildBikeLab(s); });
    world.RegisterScene(kTrackPreviewScene, 22, [](kv::Scene& s) { BuildTrackPreview(s); });

    InstallRaceLinks(options);
    RegisterTrackStateSection();

    // Every bike of the scene in the --state-json snapshot.
    kv::AddStateSection("motorbikes", [](kv::World&) {
        // Starts as an explicit array, so a scene without bikes gives [] and not null.
        nlohmann::json bikes = nlohmann::json::array();
        for (Motorbike_Controller* b : kv::FindObjectsOfType<Motorbike_Controller>()) {
            kv::Vector3 p = b->transform()->position();
            // The list of name and value pairs becomes a JSON object, while the three bare numbers
            // of the position become an array.
            bikes.push_back({{"name", b->name()},
                             {"currentSpeed", b->currentSpeed},
                             {"topSpeed", b->topSpeed},
                             {"currentGear", b->currentGear},
                             {"nitroCapacity", b->nitroCapacity},
                             {"position", {p.x, p.y, p.z}}});
        }
        return bikes;
    });
    return true;
}

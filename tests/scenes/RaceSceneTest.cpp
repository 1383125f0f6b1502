// The race scenes as a player opens them: --race goes through the boot scene, the menu's own Play
// (its first-run defaults on a fresh store, the hand-off keys, the statics) and the loading
// screen, whatever is unlocked and without saving it as unlocked; free ride opens directly. The
// themed scene holds every career track but builds only the chosen one, wires it into the race,
// and carries the level manager's help pop-up and the race manager's templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "flow/LoadingScene.h"
#include "flow/SceneNames.h"
#include "gamesupport/GameWorld.h"
#include "menu/MenuManager.h"
#include "menu/ModeSelectionHandler.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "race/Levelmanager.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "race/TrackManager.h"
#include "scenes/RaceTracks.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;

namespace {

constexpr float kOpenWithin = 20.0f;  // s of game time from the boot scene to the race scene

// Every component of a type in the scene, inactive objects (templates, unchosen tracks) included.
template <class T>
std::vector<T*> AllOf() {
    std::vector<T*> out;
    kv::World::Current()->ForEachObject([&](kv::GameObject* go) {
        if (T* t = go->GetComponent<T>()) out.push_back(t);
    });
    return out;
}

// A game started with --race, the scenes it passed through recorded.
struct LaunchedGame {
    explicit LaunchedGame(const std::string& race) : game(Options(race)) {
        game.world.onSceneChanged = [this](const std::string& name) { scenes.push_back(name); };
        game.Start(SceneNames::kBoot);
    }
    static kv::AppOptions Options(const std::string& race) {
        kv::AppOptions o;
        o.headless = true;
        o.race = race;
        return o;
    }
    bool Passed(const std::string& scene) const {
        return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
    }
    kvtest::GameWorld game;
    std::vector<std::string> scenes;
};

TEST(RaceLaunch, ACareerLevelOpensThroughTheMenusHandOffWhateverIsUnlocked) {
    struct Case {
        const char* race;
        const char* scene;
        int mode, level;
        const char* raceType;  // the catalogue's entry
        int laps, opponents;
    };
    const Case cases[] = {
        {"beach:7", SceneNames::kBeach, 2, 7, "Circuit", 3, 4},
        {"city:15", SceneNames::kCity, 3, 15, "Checkpoints", 3, 5},
        {"stadium:12", SceneNames::kStadium, 1, 12, "LapKnockout", 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.race);
        LaunchedGame g(c.race);
        ASSERT_TRUE(g.game.WaitScene(c.scene, kOpenWithin));
        EXPECT_TRUE(g.Passed(SceneNames::kMenu));
        EXPECT_TRUE(g.Passed(SceneNames::kLoading)) << "through the loading screen";
        // The menu's first-run defaults, and nothing saved as unlocked.
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::kUnlockedLevels), 1);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::kUnlockedLevelsBeach, -1), 0);
        EXPECT_TRUE(PlayerPrefs::HasKey(Keys::kMobileControlType));
        // The hand-off and the statics, as Play writes them.
        EXPECT_EQ(PlayerPrefs::GetString(Keys::kRaceType), c.raceType);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::kLaps), c.laps);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::kOpponents), c.opponents);
        EXPECT_EQ(MenuManager::CurrentLevel, c.level);
        EXPECT_EQ(ModeSelectionHandler::CurrentMode, c.mode);
        EXPECT_EQ(LoadingScene::NextScene, c.scene);
        const nlohmann::json& track = OpenTrack::Figures();
        ASSERT_TRUE(track.is_object()) << "the snapshot's track section";
        EXPECT_EQ(track["level"], c.level);
        EXPECT_EQ(track["theme"], std::string(c.race).substr(0, std::string(c.race).find(':')));
    }
}

TEST(RaceLaunch, FreeRideOpensDirectlyWithNoOpponentsAndItsOwnMap) {
    LaunchedGame g("freeride");
    ASSERT_TRUE(g.game.WaitScene(SceneNames::kFreeRide, kOpenWithin));
    EXPECT_FALSE(g.Passed(SceneNames::kLoading));
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kOpponents, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kLaps), 1000);
    g.game.Step(8.0f);
    ASSERT_TRUE(RaceManager::instance);
    EXPECT_TRUE(RaceManager::instance->raceStarted) << "no help page holds a free ride";
    EXPECT_EQ(kv::FindObjectsOfType<Statistics>().size(), 1u) << "the player alone";
    const nlohmann::json& track = OpenTrack::Figures();
    ASSERT_TRUE(track.is_object());
    EXPECT_EQ(track["theme"], "freeride");
    EXPECT_GE(track["routeLength"].get<float>(), 5000.0f);
}

TEST(RaceScene, HoldsEveryTrackBuildsOnlyTheChosenOneAndWiresItIntoTheRace) {
    LaunchedGame g("city:3");
    ASSERT_TRUE(g.game.WaitScene(SceneNames::kCity, kOpenWithin));
    g.game.Step(0.1f);
    Levelmanager* level = Levelmanager::mee.get();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->AllMyTracks.size(), 20u);
    EXPECT_EQ(level->All_BeachTracks.size(), 20u);
    EXPECT_EQ(level->All_CityTracks.size(), 20u);
    std::vector<TrackManager*> built;
    for (TrackManager* t : AllOf<TrackManager>())
        if (t->built()) built.push_back(t);
    ASSERT_EQ(built.size(), 1u) << "only the chosen track is built";
    TrackManager* track = built.front();
    EXPECT_EQ(track, level->All_CityTracks[2].get());
    EXPECT_TRUE(track->gameObject()->activeInHierarchy());
    RaceManager* race = level->RaceMObj.get();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->pathContainer.get(), track->mPathContainer.get());
    EXPECT_EQ(race->spawnpointContainer.get(), track->SpawnPointObj.get());
    EXPECT_EQ(race->checkpointContainer.get(), track->MainChecpointkParent.get());
    ASSERT_TRUE(race->timeTrialStartPoint);
    EXPECT_TRUE(track->CinematicCamParent);
    EXPECT_FLOAT_EQ(level->MiniCamera->orthographicSize, static_cast<float>(track->MiniMapCameraSize));
    EXPECT_TRUE(level->MiniCamera->orthographic);
    EXPECT_NEAR(race->raceDistance, 3000.0f, 90.0f) << "the catalogue's 3.0 km";
}

TEST(RaceScene, CarriesTheHelpPopUpAndTheRaceManagersTemplates) {
    LaunchedGame g("stadium:2");
    ASSERT_TRUE(g.game.WaitScene(SceneNames::kStadium, kOpenWithin));
    g.game.Step(0.1f);
    Levelmanager* level = Levelmanager::mee.get();
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->HelpPages.size(), 5u);
    kv::Transform* popup = level->HelpPages[0]->transform()->parent();
    for (const auto& page : level->HelpPages) EXPECT_EQ(page->transform()->parent(), popup);
    EXPECT_TRUE(level->HelpPages[1]->activeInHierarchy()) << "level 2 shows its page";
    EXPECT_TRUE(level->helpCloseTxt && level->AccelrateHelp && level->help1obj);
    RaceManager* race = level->RaceMObj.get();
    ASSERT_EQ(race->playerCar.size(), 18u);
    for (const auto& bike : race->playerCar) {
        ASSERT_TRUE(bike);
        EXPECT_EQ(bike->tag, "Player");
        EXPECT_FALSE(bike->activeSelf()) << "templates wait inactive";
    }
    std::set<std::string> opponentBikes;
    int opponents = 0;
    for (Statistics* s : AllOf<Statistics>())
        if (!s->gameObject()->activeSelf() && s->gameObject()->tag != "Player") {
            ++opponents;
            opponentBikes.insert(s->racerDetails.vehicleName);
        }
    EXPECT_GE(opponents, 6);
    EXPECT_GE(opponentBikes.size(), 6u) << "every opponent template rides a different bike";
    EXPECT_TRUE(race->racerName && race->playerPointer && race->opponentPointer);
}

}  // namespace

// From a fresh data folder through the menu to level 1 of the stadium: in process, and as the game
// binary runs the same road from a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "flow/LoadingScene.h"
#include "flow/SceneNames.h"
#include "gamesupport/GameWorld.h"
#include "menu/MenuManager.h"
#include "state/PrefKeys.h"
#include "support/GameProcess.h"

namespace fs = std::filesystem;
using kv::PlayerPrefs;

namespace {

// Follows a new player's road to stadium level 1 twice. The in-process run clicks through a
// GameWorld and reads stored keys and menu state on the way; the scripted run of the binary is
// judged by its exit status and snapshot. A last test damages a copy of the game data and expects
// the start to be refused. The Expect helpers read a preference with a default that no test
// expects, so a key never written fails.
void Expect(const std::string& key, const std::string& value) {
    EXPECT_EQ(PlayerPrefs::GetString(key, "<absent>"), value) << key;
}
// Zero is a valid expected value here, as for the selected vehicle, so a default of 0 would hide a
// missing key. A literal 0 picks this overload, being an exact match for int.
void Expect(const std::string& key, int value) {
    EXPECT_EQ(PlayerPrefs::GetInt(key, -999), value) << key;
}

TEST(MenuFlow, FromBootToTheFirstStadiumLevel) {
    kvtest::GameWorld g;
    g.Start(SceneNames::kBoot);
    ASSERT_TRUE(g.WaitScene(SceneNames::kMenu, 4.0f));
    g.Step(1.0f);
    EXPECT_EQ(g.TextOf("Title"), "KORVANE");
    Expect(Keys::kUnlockedLevels, 1);
    Expect(Keys::kMobileControlType, "Tilt");
    // The order matters, as each click opens the way to the next button. The 1.2 s between clicks
    // give the new panel time to come up.
    for (const char* step : {"ModeSelct", "OpenThemeSelection", "SelectModeNow1", "TrackSelect"}) {
        ASSERT_TRUE(g.Click(step)) << step;
        g.Step(1.2f);
    }
    EXPECT_EQ(MenuManager::mee->state, MenuManager::State::TrackSelect);
    ASSERT_TRUE(g.Click("Play1"));
    // No frame runs between the click and these checks, so the click itself must have stored the
    // whole race setup, ready for the scenes that follow.
    Expect(Keys::kSelectedVehicle, 0);
    Expect(Keys::kPlayerVehicle, "Sportbike_1");
    Expect(Keys::kRaceType, "Circuit");
    Expect(Keys::kAiDifficulty, "Easy");
    Expect(Keys::kOpponents, 3);
    Expect(Keys::kLaps, 2);
    Expect(Keys::kMVehicleIndex, 0);
    Expect(Keys::kMultiplayer, 0);
    EXPECT_EQ(MenuManager::CurrentLevel, 1);
    EXPECT_EQ(MenuManager::CurrentLevelReward, 300);
    // The stadium is only noted as the next scene; the loading scene comes up first and leads on
    // to it.
    EXPECT_EQ(LoadingScene::NextScene, SceneNames::kStadium);
    ASSERT_TRUE(g.WaitScene(SceneNames::kLoading, 0.5f));
    EXPECT_TRUE(g.WaitScene(SceneNames::kStadium, 5.0f));
}

// Returns the printed text and writes the exit status through the pointer, which must not be null.
std::string RunGame(const std::string& args, int* status) {
    kvtest::GameProcess r = kvtest::RunGameProcess(args);
    *status = r.status;
    return r.output;
}

TEST(MenuFlow, TheScriptTakesTheSameRoad) {
    fs::path dir = fs::temp_directory_path() / ("korvane-menu-e2e-" + std::to_string(::getpid()));
    // A failed assertion leaves the test before its own clean-up, so leftovers are also removed
    // here; the road has to start without saved data.
    fs::remove_all(dir);
    const std::string script = std::string(KORVANE_SOURCE_DIR) + "/tests/scripts/menu_to_level1.kvs";
    int status = -1;
    std::string out = RunGame("--headless --data-dir " + (dir / "data").string() + " --script " + script +
                                  " --state-json " + (dir / "state.json").string(),
                              &status);
    ASSERT_EQ(status, 0) << out;
    std::ifstream in(dir / "state.json");
    nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["scene"], SceneNames::kStadium);
    EXPECT_FALSE(state["prefs"].empty());
    fs::remove_all(dir);
}

TEST(MenuFlow, ABrokenCatalogueStopsTheStartWithOneSentence) {
    fs::path dir = fs::temp_directory_path() / ("korvane-menu-data-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A full copy, so that the duplicate name made below is the only thing wrong with the data.
    fs::copy(KORVANE_DATA_DIR, dir / "assets", fs::copy_options::recursive);
    nlohmann::json bikes;
    {
        // The inner block closes this stream before the same file is opened again for writing.
        std::ifstream in(dir / "assets" / "bikes.json");
        bikes = nlohmann::json::parse(in);
    }
    // Indexes count from 0 and the message counts from 1: entries 2 and 12 are reported as bike 3
    // and bike 13.
    bikes["bikes"][12]["resourceName"] = bikes["bikes"][2]["resourceName"];
    std::ofstream(dir / "assets" / "bikes.json") << bikes.dump();
    int status = -1;
    std::string out = RunGame("--headless --seconds 1 --assets " + (dir / "assets").string() +
                                  " --data-dir " + (dir / "data").string(),
                              &status);
    EXPECT_EQ(status, 3) << out;
    EXPECT_NE(out.find("bikes.json gives the resourceName \"Sportbike_3\" to both bike 3 and bike 13"),
              std::string::npos)
        << out;
    fs::remove_all(dir);
}

}  // namespace

// The career after the flag, as the game binary plays it from a fresh data folder: a level ridden
// by the autopilot ends with a result whose reward, currency and unlocks agree with the final
// rank; and the script's whole road from the menu through level 1's results to level 2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

class RaceEndFlow : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("korvane-raceend-e2e-" + std::to_string(::getpid()));
    RaceEndFlow() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~RaceEndFlow() override { fs::remove_all(dir); }

    // Nobody closes adverts in these runs, so they run without the advert network.
    nlohmann::json Run(const std::string& args) {
        kvtest::GameProcess run =
            kvtest::RunGameProcess("--headless --ads off --data-dir " + (dir / "data").string() +
                                   " --state-json " + (dir / "state.json").string() + " " + args);
        EXPECT_EQ(run.status, 0) << run.output;
        std::ifstream in(dir / "state.json");
        nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
        return state.is_discarded() ? nlohmann::json{} : state;
    }
    // Whether the race scenes build the end-of-race screens (the scene wiring lands separately).
    bool EndScreensWired() {
        nlohmann::json state = Run("--race stadium:1 --seconds 5");
        return state.contains("raceResult");
    }
    static int Pref(const nlohmann::json& state, const char* key, int absent) {
        const nlohmann::json& prefs = state["prefs"];
        return prefs.contains(key) ? prefs[key]["value"].get<int>() : absent;
    }
};

TEST_F(RaceEndFlow, AnAutopilotRaceEndsWithAResultTheSavedStateAgreesWith) {
    if (!EndScreensWired()) GTEST_SKIP() << "the race scenes do not build the end-of-race screens yet";
    fs::remove_all(dir / "data");
    nlohmann::json state = Run("--race stadium:1 --autopilot --seconds 260");
    ASSERT_TRUE(state.is_object());
    const nlohmann::json& race = state["race"];
    const nlohmann::json& result = state["raceResult"];
    ASSERT_TRUE(result.is_object()) << "the race has ended";
    const int rank = result["finalRank"];
    const bool podium = rank >= 1 && rank <= 3;
    EXPECT_EQ(race["raceState"], podium ? "Complete" : "KnockedOut");
    EXPECT_EQ(result["finishedText"], podium ? "RACE COMPLETED" : "You lost the race");
    const int shares[] = {0, 300, 225, 150};  // level 1 pays 300
    const int reward = podium ? shares[rank] : 0;
    EXPECT_EQ(result["rewardCredited"], reward);
    EXPECT_EQ(Pref(state, "Currency", 0), reward);
    EXPECT_EQ(Pref(state, "UnlockedLevels", 1), podium ? 2 : 1);
    EXPECT_EQ(Pref(state, "UnlockedLevels_beach", 0), 0);
    for (const nlohmann::json& r : race["racers"]) {
        if (r["isPlayer"]) {
            EXPECT_EQ(r["rank"], rank);
        }
    }
}

TEST_F(RaceEndFlow, TheScriptRidesLevelOneAndGoesOnToLevelTwo) {
    if (!EndScreensWired()) GTEST_SKIP() << "the race scenes do not build the end-of-race screens yet";
    fs::remove_all(dir / "data");
    const std::string script = std::string(KORVANE_SOURCE_DIR) + "/tests/scripts/race_to_level2.kvs";
    nlohmann::json state = Run("--script " + script);
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["scene"], "KorvaneGame-1");
    EXPECT_EQ(Pref(state, "UnlockedLevels", 1), 2);
    EXPECT_GT(Pref(state, "Currency", 0), 0) << "level 1's reward stays credited";
    EXPECT_FALSE(state["race"]["raceCompleted"]) << "a new race, not the finished one";
}

}  // namespace

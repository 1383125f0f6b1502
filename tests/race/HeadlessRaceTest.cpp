// Whole races of the shipped levels, run by the game binary with the autopilot: each reaches its
// end with every racer's laps counted. (scripts/race-sweep rides all 60 levels the same way.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

// Runs the game binary as a child process for a stretch of game time, has it write its state as
// JSON, and checks the race section of that file. SetUp gives the test an empty directory, Ride
// launches the game against it and returns the parsed section, and TearDown deletes the directory.
// Ride yields null JSON when the file is missing or unparsable, so the tests assert is_object()
// before they look anything up.
class HeadlessRace : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes running side by side out
        // of each other's directories.
        dir = fs::temp_directory_path() / ("korvane-race-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a killed run may have left a directory of this name; its old
        // state file must not pass for this run's result.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The race section after `seconds` of game time on `level` with the autopilot (or with the
    // given options instead).
    nlohmann::json Ride(const std::string& level, int seconds, const std::string& options = "--autopilot") {
        // The part before the colon names the file: "stadium:1" gives stadium.json. Two rides on
        // one theme within a test would share the file, and the data directory is shared by all
        // rides of a test.
        fs::path state = dir / (level.substr(0, level.find(':')) + ".json");
        // No advert network: nobody closes the interstitials of the race's end, which would hold
        // the clock while the field rides on.
        kvtest::GameProcess run = kvtest::RunGameProcess(
            "--headless --ads off --race " + level + " " + options + " --seconds " + std::to_string(seconds) +
                " --data-dir " + (dir / "data").string() + " --state-json " + state.string(),
            "SDL_VIDEODRIVER=dummy");
        // An ASSERT cannot be used in a function that returns a value, so a failed run is recorded
        // here and reading goes on.
        EXPECT_EQ(run.status, 0) << run.output;
        std::ifstream in(state);
        if (!in) return {};
        nlohmann::json snapshot = nlohmann::json::parse(in, nullptr, false);
        // With exceptions off, bad text parses to a discarded value, turned into null here. An
        // object without "race" gives null as well.
        return snapshot.is_discarded() ? nlohmann::json{} : snapshot["race"];
    }
    fs::path dir;
};

TEST_F(HeadlessRace, StadiumOneRunsFromTheGridToThePlayersFinishWithEveryLapCounted) {
    nlohmann::json race = Ride("stadium:1", 300);
    ASSERT_TRUE(race.is_object());
    EXPECT_EQ(race["raceType"], "Circuit");
    EXPECT_TRUE(race["raceStarted"]);
    EXPECT_TRUE(race["raceCompleted"]);
    EXPECT_TRUE(race["raceState"] == "Complete" || race["raceState"] == "KnockedOut") << race["raceState"];
    const int laps = race["totalLaps"];
    ASSERT_EQ(race["racers"].size(), race["totalRacers"].get<size_t>());
    std::set<int> ranks;
    for (const nlohmann::json& r : race["racers"]) {
        SCOPED_TRACE(r["name"].get<std::string>());
        EXPECT_TRUE(r["finished"]);
        // The count starts at 1 and rises at a counted crossing, so a race of 3 laps ends at 4.
        EXPECT_EQ(r["lap"], laps + 1) << "every lap counted, then the finish";
        EXPECT_FLOAT_EQ(r["progress"].get<float>(), 100.0f);
        EXPECT_GT(r["totalTime"].get<float>(), 30.0f);
        EXPECT_FALSE(r["name"].get<std::string>().empty());
        // A set drops duplicates: two racers with the same rank would leave it smaller than the
        // list of racers.
        ranks.insert(r["rank"].get<int>());
    }
    EXPECT_EQ(ranks.size(), race["racers"].size()) << "one rank each";
}

TEST_F(HeadlessRace, KnockoutAndEliminationRacesEndByTheirRules) {
    for (const char* level : {"stadium:5", "beach:8"}) {
        SCOPED_TRACE(level);
        nlohmann::json race = Ride(level, 600);
        ASSERT_TRUE(race.is_object());
        EXPECT_TRUE(race["raceState"] == "Complete" || race["raceState"] == "KnockedOut")
            << race["raceState"];
        int out = 0;
        for (const nlohmann::json& r : race["racers"]) {
            SCOPED_TRACE(r["name"].get<std::string>());
            EXPECT_TRUE(r["finished"].get<bool>() || r["knockedOut"].get<bool>()) << "nobody stuck for good";
            out += r["knockedOut"].get<bool>();
        }
        EXPECT_GE(out, 1) << "these races knock racers out";
    }
}

TEST_F(HeadlessRace, TheScriptHandsThePlayersBikeToTheComputerMidRace) {
    fs::path script = dir / "autopilot.kvs";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts. Its waits, 20 + 280, add up to the 300 s of the ride.
    std::ofstream(script) << "wait 20\nautopilot on\nwait 280\n";
    // These options replace the default "--autopilot", so the bike has no rider until the script
    // switches one on at 20 s.
    nlohmann::json race = Ride("stadium:1", 300, "--script " + script.string());
    ASSERT_TRUE(race.is_object());
    EXPECT_TRUE(race["autopilot"]);
    for (const nlohmann::json& r : race["racers"]) {
        if (!r["isPlayer"].get<bool>()) continue;
        EXPECT_TRUE(r["finished"]) << "the untouched player's bike would still stand on the grid";
        EXPECT_TRUE(r["difficulty"].is_string()) << "ridden by the computer rider";
    }
}

}  // namespace

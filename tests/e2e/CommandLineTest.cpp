// Runs the game binary the way automation does and checks its exit codes, messages and snapshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using RunResult = kvtest::GameProcess;

// Starts the game binary as a separate process and judges it from outside, by exit status, printed
// text and the snapshot file. Each test works in its own temporary folder, which holds the data
// folder, the snapshot and any altered assets. The statuses told apart are 0 for a completed run,
// 1 for a failed script expectation, 2 for bad arguments or scripts, and 3 for game data that
// cannot be loaded.
RunResult RunGame(const std::string& args) {
    return kvtest::RunGameProcess(args);
}

class CommandLine : public ::testing::Test {
protected:
    // The process id and test name keep tests running side by side out of each other's folders.
    // Removing the folder first clears leftovers from a run that ended before its TearDown.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korvane-e2e-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Script(const std::string& name) {
        return std::string(KORVANE_SOURCE_DIR) + "/tests/scripts/" + name;
    }
    fs::path dir;
};

}  // namespace

TEST_F(CommandLine, FreshDataFolderEndsOnTheMenuAfterFourSeconds) {
    // The test does not create "fresh", so the run starts with no saved preferences.
    fs::path data = dir / "fresh", state = dir / "state.json";
    RunResult r =
        RunGame("--headless --seconds 4 --data-dir " + data.string() + " --state-json " + state.string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(state);
    // With exceptions off, a missing or broken snapshot yields a discarded value, which the
    // assertion below reports as a plain failure.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["scene"], "KorvaneMenu");
    // 4 s at 60 frames a second: the headless run counts simulated frames, so the number is exact
    // however fast the machine is.
    EXPECT_EQ(j["frameCount"], 240);
    EXPECT_TRUE(j["prefs"].is_object());
    EXPECT_TRUE(j["widgets"].is_array());
}

TEST_F(CommandLine, ScriptFromMenuThroughLoadingToARaceRunsGreen) {
    RunResult r =
        RunGame("--headless --data-dir " + (dir / "d").string() + " --script " + Script("menu_to_race.kvs"));
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(CommandLine, AFailingExpectationExitsOneAndNamesTheLine) {
    RunResult r = RunGame("--headless --data-dir " + (dir / "d").string() + " --script " +
                          Script("failing_expectation.kvs"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("script line 3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("KORVANE"), std::string::npos) << "says what it found";
}

TEST_F(CommandLine, BadInputExitsTwoWithOneClearMessage) {
    struct Case {
        std::string args;
        std::string message;
    };
    // The messages are fragments. For a bad option value it is enough that the option is named,
    // which leaves the wording free.
    const Case cases[] = {
        {"--headless --script " + Script("malformed.kvs"), "line 2: usage: slider NAME VALUE"},
        {"--headless --script /nonexistent/script.kvs", "cannot be read"},
        {"--bogus", "unknown option"},
        {"--headless --scene NoSuchScene", "no scene named \"NoSuchScene\""},
        {"--frame-time -1", "--frame-time"},
        {"--seed twelve", "--seed"},
        {"--window-size 1280", "--window-size"},
        {"--window-size 1280x720x2", "--window-size"},
        {"--window-size 10x10", "--window-size"},
    };
    for (const Case& c : cases) {
        // Should a bad argument ever be accepted, the run would still save into the test's folder.
        RunResult r = RunGame(c.args + " --data-dir " + (dir / "d").string());
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST_F(CommandLine, AMissingDataFileStopsTheStartWithItsName) {
    fs::path assets = dir / "assets";
    fs::create_directories(assets);
    // Only ads.json is present, so loading gets past it and must stop at hints.json.
    fs::copy_file(std::string(KORVANE_DATA_DIR) + "/ads.json", assets / "ads.json");
    RunResult r =
        RunGame("--headless --seconds 1 --assets " + assets.string() + " --data-dir " + (dir / "d").string());
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.output.find("hints.json"), std::string::npos) << r.output;

    // The unnamed stream closes at the end of this statement, so the broken file is complete on
    // disk before the next run reads it.
    std::ofstream(assets / "hints.json") << "{ not json";
    r = RunGame("--headless --seconds 1 --assets " + assets.string() + " --data-dir " + (dir / "d").string());
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.output.find("not valid JSON"), std::string::npos) << r.output;
}

TEST_F(CommandLine, HelpAndVersion) {
    RunResult help = RunGame("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--state-json"), std::string::npos);
    RunResult version = RunGame("--version");
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 matches only at the very start of the output.
    EXPECT_EQ(version.output.rfind("korvane ", 0), 0u) << version.output;
}

TEST_F(CommandLine, TheDemoTellsWhatTheGameDoes) {
    RunResult r = RunGame("--demo --data-dir " + (dir / "d").string());
    EXPECT_EQ(r.status, 0) << r.output;
    // Each text is searched for in the whole output, so this shows that it appears, not in which
    // order.
    for (const char* line :
         {"scene: KorvaneMenu", "scene: Korvelloading", "Loading 90%", "scene: KorvaneGame-1"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

// The headless demo of `make play`, as the game binary runs it from a fresh data folder: the menu
// walked to stadium level 1, the race ridden by the autopilot and told line by line, and a clean
// exit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

class Demo : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("korvane-demo-e2e-" + std::to_string(::getpid()));
    Demo() { fs::remove_all(dir); }
    ~Demo() override { fs::remove_all(dir); }

    static std::vector<std::string> Lines(const std::string& output) {
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The index of the first line at or after `from` that matches, or -1.
    static int Find(const std::vector<std::string>& lines, const std::regex& pattern, int from) {
        for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
            if (std::regex_match(lines[static_cast<size_t>(i)], pattern)) return i;
        return -1;
    }
};

TEST_F(Demo, TellsTheRaceInThePlayersOrderAndExitsCleanly) {
    kvtest::GameProcess run = kvtest::RunGameProcess("--demo --data-dir " + (dir / "data").string());
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> lines = Lines(run.output);

    // Each line after the one before: the level, the countdown, the laps, the finish, the results.
    const std::vector<std::pair<const char*, std::regex>> expected = {
        {"level", std::regex(R"(Level 1: \S.*)")},
        {"countdown 3", std::regex(R"(\s*3)")},
        {"countdown 2", std::regex(R"(\s*2)")},
        {"countdown 1", std::regex(R"(\s*1)")},
        {"GO!", std::regex(R"(\s*GO!)")},
        {"lap 1", std::regex(R"(\s*Lap 1: \d\d:\d\d:\d\d, position [1-9])")},
        {"finish", std::regex(R"((Finished|Knocked out) in position [1-9], race time \d\d:\d\d:\d\d)")},
        {"reward", std::regex(R"(Reward: \d+ coins, new balance \d+)")},
        {"unlocks", std::regex(R"(Unlocked: \w+ level \d+|Nothing new unlocked)")},
    };
    int at = 0;
    for (const auto& [what, pattern] : expected) {
        SCOPED_TRACE(what);
        const int found = Find(lines, pattern, at);
        ASSERT_GE(found, 0) << run.output;
        at = found + 1;
    }
    // The level's laps are all told, once each: level 1 of the stadium has two.
    EXPECT_GE(Find(lines, std::regex(R"(\s*Lap 2: .*)"), 0), 0) << run.output;
    EXPECT_EQ(Find(lines, std::regex(R"(\s*Lap 3: .*)"), 0), -1) << run.output;
}

}  // namespace

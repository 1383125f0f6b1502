// With --verbose the game logs, once, how long after its start the first frame came.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

std::vector<double> FirstFrameLines(const std::string& output) {
    static const std::regex line(R"(INFO first frame after ([0-9]+\.[0-9]) ms)");
    std::vector<double> out;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator();
         ++it)
        out.push_back(std::stod((*it)[1]));
    return out;
}

TEST(FirstFrameLog, ToldOnceWithTheTimeSinceStartWhenVerbose) {
    fs::path dir = fs::temp_directory_path() / ("korvane-first-frame-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path script = dir / "one-frame.kvs";
    std::ofstream(script) << "wait 0.05\nquit\n";
    std::string data = " --data-dir " + (dir / "data").string();
    struct Case {
        const char* what;
        std::string args;
        bool logged;
        // A run with a GL window leaves the driver's allocations behind in modules unloaded at
        // exit (the leak checker of sanitizer builds cannot even name them): not the game's.
        const char* env = "";
    };
    const Case cases[] = {
        {"headless", "--headless --verbose --seconds 0.2" + data, true},
        {"window", "--verbose --script " + script.string() + data, true, "ASAN_OPTIONS=detect_leaks=0"},
        {"headless with a picture",
         "--headless --verbose --seconds 0.1 --screenshot " + (dir / "f.png").string() + data, true,
         "ASAN_OPTIONS=detect_leaks=0"},
        {"quiet", "--headless --seconds 0.2" + data, false},
    };
    for (const Case& c : cases) {
        kvtest::GameProcess r = kvtest::RunGameProcess(c.args, c.env);
        ASSERT_EQ(r.status, 0) << c.what << "\n" << r.output;
        std::vector<double> lines = FirstFrameLines(r.output);
        if (!c.logged) {
            EXPECT_TRUE(lines.empty()) << c.what << "\n" << r.output;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.what << ": once, for the first frame only\n" << r.output;
        EXPECT_GT(lines[0], 0.0) << c.what;
        EXPECT_LT(lines[0], r.wallMs) << c.what << ": counted from the game's own start";
    }
    fs::remove_all(dir);
}

}  // namespace

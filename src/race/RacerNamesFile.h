#pragma once
// The "RacerNames" text resource (data/RacerNames.txt): one opponent name a line. Blank lines are
// skipped and line ends of either kind are taken off.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct RacerNamesResult {
    std::vector<std::string> names;
    bool found = false;  // the file could be read
    std::string error;
};

class RacerNamesFile {
public:
    static constexpr const char* kResourceName = "RacerNames.txt";

    // The names of the game's own resource (under the data directory).
    static RacerNamesResult Load();
    static RacerNamesResult LoadFrom(const std::filesystem::path& path);
    static std::vector<std::string> Parse(std::string_view text);
};

#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kv {

struct AppOptions {
    bool headless = false;
    bool demo = false;
    bool verbose = false;
    std::optional<unsigned long long> seed;
    std::string dataDir;    // the player's data folder (preferences)
    std::string assetsDir;  // the game's catalogues (data/ of the source tree by default)
    float frameTime = 1.0f / 60.0f;
    std::string scene;
    std::optional<float> seconds;
    std::string script;
    std::string stateJson;
    std::string screenshot;
    std::string ads = "test";
    std::string race;        // "THEME:LEVEL" or "freeride": opened through the menu's own hand-off
    bool autopilot = false;  // the player's bike rides itself from "GO!"
    bool help = false;
    bool version = false;
};

struct OptionsResult {
    AppOptions options;
    std::string error;  // empty when the command line is good
};

OptionsResult ParseOptions(const std::vector<std::string>& args);
// "stadium:7" gives theme "stadium" and level 7, "freeride" gives level 0; false for anything else
// (a theme other than stadium, beach or city, or a level outside 1 to 20).
bool ParseRaceChoice(const std::string& value, std::string* theme, int* level);
std::string UsageText();

}  // namespace kv

#pragma once
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kv {

// Shorter frames make a run of a few game seconds take millions of frames; none of the game's
// timing needs them (seconds).
inline constexpr float kMinFrameTimeSeconds = 0.001f;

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
    int windowWidth = 0, windowHeight = 0;  // pixels; 0 keeps the window's own size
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

inline constexpr unsigned long long kMaxSeed = std::numeric_limits<unsigned long long>::max();
// A seed in plain decimal digits from 0 to kMaxSeed; nullopt for a sign, a stray character or an
// overflow.
std::optional<unsigned long long> ParseSeed(const std::string& text);

OptionsResult ParseOptions(const std::vector<std::string>& args);
// One sentence for the console when a run would otherwise go on or stop without a word: a headless
// run with no end given, or a script with no commands (which ends the run at once). Empty when
// there is nothing to say. scriptCommands is the script's command count, nullopt without a script.
std::string RunLengthNote(const AppOptions& options, std::optional<size_t> scriptCommands);

// "stadium:7" gives theme "stadium" and level 7, "freeride" gives level 0; false for anything else
// (a theme other than stadium, beach or city, or a level outside 1 to 20).
bool ParseRaceChoice(const std::string& value, std::string* theme, int* level);
std::string UsageText();

}  // namespace kv

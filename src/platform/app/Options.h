#pragma once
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
    bool help = false;
    bool version = false;
};

struct OptionsResult {
    AppOptions options;
    std::string error;  // empty when the command line is good
};

OptionsResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace kv

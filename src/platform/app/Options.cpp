/*
 * Turns the command line into AppOptions, or into a sentence that says what is wrong with it.
 * ParseOptions walks the arguments once, checks each value as it meets it and stops at the first
 * error, so a caller must look at error before it uses the options. ParseSeed and ParseRaceChoice
 * do the stricter checks for their options. RunLengthNote is separate: it needs the number of
 * script commands, which is known only after the script has been read.
 */
#include "platform/app/Options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kv {

std::string UsageText() {
    // The first literal is wrapped in a std::string so that + can join the rest. Only the seed's
    // limit comes from a constant; the other ranges and defaults are plain text and must be edited
    // here when they change.
    return std::string(
               "usage: korvane [options]\n"
               "  --headless            no window and no sound; the clock advances by --frame-time each "
               "frame;\n"
               "                        without --seconds or --script it runs until the game quits\n"
               "  --demo                a headless demo that prints what the game does\n"
               "  --seed N              seed of the random numbers, 0 to ") +
           std::to_string(kMaxSeed) +
           " (repeatable runs)\n"
           "  --data-dir DIR        folder of the player's saved data (default: $XDG_DATA_HOME/korvane)\n"
           "  --assets DIR          folder of the game's catalogues (default: the data/ folder it was built "
           "with)\n"
           "  --frame-time S        seconds per frame in headless runs (default 0.0166667)\n"
           "  --scene NAME          start in that scene instead of the boot scene\n"
           "  --seconds S           stop after S seconds of game time\n"
           "  --script FILE         run the automation script FILE\n"
           "  --state-json FILE     write the game's state to FILE at exit\n"
           "  --screenshot FILE     write a PNG of the last frame to FILE at exit\n"
           "  --window-size WxH     the window's size in pixels (default 1280x720)\n"
           "  --ads test|off|fail   the advert network: simulated (default), none, or always failing\n"
           "  --race THEME:LEVEL    open a career level (stadium, beach or city; 1 to 20), or --race "
           "freeride,\n"
           "                        through the menu's own hand-off, whatever is unlocked; a fresh data\n"
           "                        folder first gets the menu's first-run defaults\n"
           "  --autopilot           the computer rides the player's bike from \"GO!\" (also the script's\n"
           "                        \"autopilot on|off\")\n"
           "  --verbose             print the game's log as it runs\n"
           "  --help, --version\n";
}

std::optional<unsigned long long> ParseSeed(const std::string& text) {
    // strtoull would take "-1" as the largest seed and an overflow as a silent clamp.
    if (text.empty() || text.size() > 20) return std::nullopt;
    unsigned long long seed = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const unsigned long long digit = static_cast<unsigned long long>(c - '0');
        // Tested before the multiplication, so the sum can never pass kMaxSeed or wrap round. If
        // the maximum were 25, a seed of 2 followed by 5 would pass, as (25 - 5) / 10 is 2, while
        // 2 followed by 6 would fail, as (25 - 6) / 10 is 1.
        if (seed > (kMaxSeed - digit) / 10) return std::nullopt;
        seed = seed * 10 + digit;
    }
    return seed;
}

// No value in scriptCommands means that no script was given, while 0 means a script without
// commands; the two lead to opposite notes. An empty result means there is nothing to say.
std::string RunLengthNote(const AppOptions& options, std::optional<size_t> scriptCommands) {
    if (scriptCommands && *scriptCommands == 0 && !options.seconds)
        return "the script " + options.script + " has no commands, so the run ends at once";
    if (options.headless && !options.demo && !options.seconds && !scriptCommands)
        return "a headless run without --seconds or --script goes on until the game quits; stop it with "
               "Ctrl+C";
    return {};
}

// Writes theme and level only when it returns true. Free ride has no levels and reports 0, which
// no career level uses.
bool ParseRaceChoice(const std::string& value, std::string* theme, int* level) {
    constexpr int kLevels = 20;
    if (value == "freeride") {
        *theme = value;
        *level = 0;
        return true;
    }
    size_t colon = value.find(':');
    if (colon == std::string::npos) return false;
    std::string name = value.substr(0, colon), number = value.substr(colon + 1);
    if (name != "stadium" && name != "beach" && name != "city") return false;
    char* end = nullptr;
    long n = std::strtol(number.c_str(), &end, 10);
    // *end catches text after the number, as in "beach:7x". The empty check is needed for
    // "beach:", where strtol reads nothing and *end is already the terminator. A number too large
    // for long is clamped by strtol and then fails the upper limit.
    if (number.empty() || *end || n < 1 || n > kLevels) return false;
    *theme = name;
    *level = static_cast<int>(n);
    return true;
}

OptionsResult ParseOptions(const std::vector<std::string>& args) {
    OptionsResult r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "--scene --verbose" names a scene
        // "--verbose". Moving i on keeps the loop from reading the value as an option.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo") {
            o.demo = true;
            // A demo is always headless, whether or not --headless is given as well.
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after --help and --version, so a wrong option later in the line
            // still ends in an error.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            std::optional<unsigned long long> s = ParseSeed(v);
            if (!s)
                return {o, "--seed needs a whole number from 0 to " + std::to_string(kMaxSeed) + ", not \"" +
                               v + "\""};
            o.seed = *s;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return r;
        } else if (a == "--frame-time") {
            if (!value(v)) return r;
            char* end = nullptr;
            float f = std::strtof(v.c_str(), &end);
            // Written as !(f >= minimum) because every comparison with NaN is false: "nan" is
            // refused here, where f < minimum would let it through.
            if (v.empty() || *end || !(f >= kMinFrameTimeSeconds) || !std::isfinite(f) || f > 1.0f)
                return {o, "--frame-time needs seconds between 0.001 and 1, not \"" + v + "\""};
            o.frameTime = f;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            char* end = nullptr;
            float f = std::strtof(v.c_str(), &end);
            // Zero is allowed. There is no upper limit, so isfinite is what refuses "inf".
            if (v.empty() || *end || !(f >= 0.0f) || !std::isfinite(f))
                return {o, "--seconds needs a number of seconds, not \"" + v + "\""};
            o.seconds = f;
        } else if (a == "--scene") {
            if (!value(o.scene)) return r;
        } else if (a == "--script") {
            if (!value(o.script)) return r;
        } else if (a == "--state-json") {
            if (!value(o.stateJson)) return r;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
        } else if (a == "--window-size") {
            if (!value(v)) return r;
            int w = 0, h = 0;
            char tail = 0;
            // The %c is there to catch leftovers: "1280x720" fills two fields and passes,
            // "1280x720p" fills three and is refused.
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 320 || h < 240 || w > 8192 ||
                h > 8192)
                return {o, "--window-size needs WIDTHxHEIGHT from 320x240 to 8192x8192, not \"" + v + "\""};
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--race") {
            if (!value(o.race)) return r;
            std::string theme;
            int level = 0;
            // A check only: theme and level are dropped, and the options keep the text as it was
            // typed.
            if (!ParseRaceChoice(o.race, &theme, &level))
                return {o,
                        "--race takes stadium, beach or city with a level from 1 to 20 (\"beach:7\"), or "
                        "freeride, not \"" +
                            o.race + "\""};
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--ads") {
            if (!value(o.ads)) return r;
            // RunApplication ignores the result of ParseNetworkMode because of this check, so a
            // new mode must be added here too.
            if (o.ads != "test" && o.ads != "off" && o.ads != "fail")
                return {o, "--ads takes test, off or fail, not \"" + o.ads + "\""};
        } else {
            r.error = "unknown option \"" + a + "\"";
            return r;
        }
    }
    return r;
}

}  // namespace kv

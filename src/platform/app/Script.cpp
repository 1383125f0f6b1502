/*
 * Turns script text into a list of checked commands and carries them out over the frames of a
 * running world. ParseScript splits each line into verb and rest, and CheckCommand stores the
 * arguments in the order Execute reads them, so numbers are checked before Execute converts them
 * again without testing. ScriptRunner keeps its place in next_ between calls to Step: a command
 * that must wait leaves that place and its deadline as they are and is tried again on the next
 * call. The first failed command ends the run.
 */
#include "platform/app/Script.h"

#include "platform/prefs/RegularFile.h"

#include <SDL.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/app/Autopilot.h"
#include "platform/app/ScriptWidgets.h"
#include "platform/core/Format.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/RegularFile.h"

namespace kv {

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    // A text of blanks alone has to return here, as substr from npos would throw. Once b is found,
    // e exists too.
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits off the first word; rest keeps its inner spacing.
std::pair<std::string, std::string> Head(const std::string& s) {
    // Expects trimmed input, since a leading blank would make the first word empty. "Volume   0.5"
    // gives "Volume" and "0.5".
    size_t sp = s.find_first_of(" \t");
    if (sp == std::string::npos) return {s, {}};
    return {s.substr(0, sp), Trim(s.substr(sp + 1))};
}

// NAME, then TEXT: everything after the one blank that ends NAME, as it stands.
std::pair<std::string, std::string> NameAndText(const std::string& rawRest) {
    size_t sp = rawRest.find_first_of(" \t");
    if (sp == std::string::npos) return {rawRest, {}};
    // Skips one blank only, so "Label  hi" gives the text " hi" with a blank in front.
    return {rawRest.substr(0, sp), rawRest.substr(sp + 1)};
}

// SDL's names, as the window reports keys ("Left Shift", "Return"); one character stands for itself.
bool IsKeyName(const std::string& key) {
    // The cast matters: isgraph has undefined behaviour for a negative char.
    if (key.size() == 1) return std::isgraph(static_cast<unsigned char>(key[0])) != 0;
    return SDL_GetScancodeFromName(key.c_str()) != SDL_SCANCODE_UNKNOWN;
}

bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // end must sit on the terminator, so "1.5s" is refused; "1e39" overflows to infinity and is
    // stopped by isfinite. By then out has been written, even when the answer is false.
    return end && *end == '\0' && std::isfinite(out);
}

// Unlike ParseFloat, leaves out untouched on failure.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (!end || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Returns an empty text for a well-formed command, otherwise the message for the user. Arguments
// may be stored before the verdict is known; ParseScript drops the command on an error. rest is
// trimmed, while rawRest keeps trailing blanks for the verbs that take free text.
std::string CheckCommand(ScriptCommand& c, const std::string& rest, const std::string& rawRest) {
    const std::string& v = c.verb;
    auto need = [&](bool ok, const char* usage) {
        return ok ? std::string() : std::string("usage: ") + usage;
    };
    if (v == "quit") return need(rest.empty(), "quit");
    if (v == "autopilot") {
        c.args = {rest};
        return need(rest == "on" || rest == "off", "autopilot on|off");
    }
    if (v == "wait") {
        float s;
        c.args = {rest};
        return need(ParseFloat(rest, s) && s >= 0, "wait SECONDS");
    }
    if (v == "wait-scene") {
        auto [name, timeout] = Head(rest);
        c.args = {name};
        float t = 0;
        if (!timeout.empty()) {
            // The second argument exists only when a timeout was given; Execute tests the size to
            // choose its default.
            c.args.push_back(timeout);
            return need(ParseFloat(timeout, t) && t > 0, "wait-scene NAME [TIMEOUT]");
        }
        return need(!name.empty(), "wait-scene NAME [TIMEOUT]");
    }
    if (v == "click" || v == "press" || v == "release" || v == "expect-scene" || v == "expect-no-pref" ||
        v == "screenshot") {
        // The whole rest is one argument, so "click Play Button" means an object named "Play
        // Button". Verbs such as slider end the name at its first blank.
        c.args = {rest};
        return need(!rest.empty(), (v + " NAME").c_str());
    }
    if (v == "slider" || v == "dropdown" || v == "toggle" || v == "expect-active") {
        auto [name, value] = Head(rest);
        c.args = {name, value};
        if (name.empty() || value.empty()) return "usage: " + v + " NAME VALUE";
        // The parsed numbers are thrown away: the command keeps the text, and Execute converts it
        // again.
        float f;
        int i;
        if (v == "slider") return need(ParseFloat(value, f), "slider NAME VALUE");
        if (v == "dropdown") return need(ParseInt(value, i) && i >= 0, "dropdown NAME INDEX");
        if (v == "toggle") return need(value == "on" || value == "off", "toggle NAME on|off");
        return need(value == "true" || value == "false", "expect-active NAME true|false");
    }
    if (v == "type" || v == "expect-text" || v == "expect-pref" || v == "pref-text") {
        auto [name, text] = NameAndText(rawRest);
        c.args = {name, text};
        // TEXT may be empty: "expect-text Label" demands that Label shows an empty text.
        return need(!name.empty(), (v + " NAME TEXT").c_str());
    }
    if (v == "pref-int" || v == "pref-float") {
        auto [key, value] = Head(rest);
        c.args = {key, value};
        float f;
        int i;
        if (v == "pref-int") return need(!key.empty() && ParseInt(value, i), "pref-int KEY VALUE");
        return need(!key.empty() && ParseFloat(value, f), "pref-float KEY VALUE");
    }
    if (v == "key") {
        // The key name may hold spaces ("Left Shift"): the last word is the direction.
        size_t sp = rest.find_last_of(" \t");
        if (sp == std::string::npos) return "usage: key KEY down|up";
        // "Left Shift down" splits into "Left Shift" and "down". rest is trimmed, so dir cannot be
        // empty.
        std::string key = Trim(rest.substr(0, sp)), dir = rest.substr(sp + 1);
        c.args = {key, dir};
        if (key.empty() || (dir != "down" && dir != "up")) return "usage: key KEY down|up";
        return IsKeyName(key) ? std::string() : "unknown key \"" + key + "\"";
    }
    if (v == "tilt") {
        std::istringstream in(rest);
        std::string x, y, z, extra;
        in >> x >> y >> z >> extra;
        c.args = {x, y, z};
        float f;
        // A missing number leaves its string empty, which ParseFloat refuses, and a fourth word
        // lands in extra: "tilt 0 1" and "tilt 0 1 0 5" both fail.
        return need(extra.empty() && ParseFloat(x, f) && ParseFloat(y, f) && ParseFloat(z, f), "tilt X Y Z");
    }
    return "unknown command \"" + v + "\"";
}

}  // namespace

// Stops at the first bad line and hands back no commands, so a script with a mistake does not run
// halfway. Blank and comment lines still count towards the reported line number.
ScriptParseResult ParseScript(const std::string& text) {
    ScriptParseResult r;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // getline removes only the line feed; a carriage return left in raw would end up in TEXT.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        ScriptCommand c;
        c.line = lineNo;
        c.source = line;
        auto [verb, rest] = Head(line);
        c.verb = verb;
        // The rest of the raw line after the verb and its blanks: trailing blanks kept for TEXT.
        size_t at = raw.find_first_not_of(" \t", raw.find(verb) + verb.size());
        // For "type Name hi  " rest is "Name hi", while rawRest keeps the two blanks at the end.
        std::string rawRest = at == std::string::npos ? std::string() : raw.substr(at);
        std::string err = CheckCommand(c, rest, rawRest);
        if (!err.empty()) {
            r.error = "line " + std::to_string(lineNo) + ": " + err + " (\"" + line + "\")";
            r.commands.clear();
            return r;
        }
        r.commands.push_back(std::move(c));
    }
    return r;
}

ScriptParseResult ParseScriptFile(const std::string& path) {
    RegularFileRead read = ReadRegularFile(path, kMaxScriptBytes);
    if (!read.ok()) {
        ScriptParseResult r;
        r.error = "the script " + path + " cannot be read: " + read.Problem(kMaxScriptBytes);
        return r;
    }
    return ParseScript(read.bytes);
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, ScriptHooks hooks)
    : commands_(std::move(commands)), hooks_(std::move(hooks)) {}

// Records the failure and returns without throwing, so the caller must leave Execute itself. Step
// then sees the changed status and stops before advancing.
void ScriptRunner::Fail(const ScriptCommand& c, const std::string& expected, const std::string& found) {
    status_ = Status::Failed;
    failure_ = "script line " + std::to_string(c.line) + ": " + c.source + "\n  expected: " + expected +
               "\n  found:    " + found;
}

// Runs as many commands as it can in one call: a click and the check after it share the same gap
// between frames unless a wait holds the script up. "wait 0" passes at once and lets no frame
// through. Once Finished or Failed, further calls only return the status.
ScriptRunner::Status ScriptRunner::Step(World& world) {
    while (status_ == Status::Running) {
        if (next_ >= commands_.size()) {
            status_ = Status::Finished;
            break;
        }
        if (!Execute(world, commands_[next_])) break;
        if (status_ != Status::Running) break;
        ++next_;
        // Deadlines belong to one command. Without the reset a second "wait 1" would find the
        // first one's deadline already past and end at once.
        waitUntil_.reset();
        sceneDeadline_.reset();
        if (quit_) {
            status_ = Status::Finished;
            break;
        }
    }
    return status_;
}

namespace {
std::string PrefText(const std::string& key) {
    // The stored type picks the matching getter, and a missing key gets a text of its own for the
    // failure message.
    auto type = PlayerPrefs::Store().TypeOf(key);
    if (!type) return "(absent)";
    switch (*type) {
        case PrefType::Int:
            return std::to_string(PlayerPrefs::GetInt(key));
        case PrefType::Float:
            return FormatGeneral(PlayerPrefs::GetFloat(key));
        case PrefType::String:
            return PlayerPrefs::GetString(key);
    }
    return "?";
}

// A float rounded to 6 significant digits; -0 reads as 0.
std::string SixDigits(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", f == 0.0f ? 0.0f : f);
    return buf;
}

// An absent key matches nothing, not even an empty text. An Int is compared as text, so "07" does
// not match 7; a String must be equal down to its trailing blanks.
bool PrefMatches(const std::string& key, const std::string& expected) {
    auto type = PlayerPrefs::Store().TypeOf(key);
    if (!type) return false;
    if (*type == PrefType::Float) {
        float want = 0;
        if (!ParseFloat(Trim(expected), want)) return false;
        // A stored third prints as 0.333333 and so matches an expected 0.333333, though the two
        // floats differ.
        return SixDigits(PlayerPrefs::GetFloat(key)) == SixDigits(want);
    }
    if (*type == PrefType::Int) return PrefText(key) == Trim(expected);
    return PrefText(key) == expected;
}
}  // namespace

// False means only "run me again on the next Step"; true covers both success and a failure
// recorded by Fail. Verbs that need no scene object return before the object lookup further down.
bool ScriptRunner::Execute(World& world, const ScriptCommand& c) {
    const std::string& v = c.verb;
    const double now = world.time.realtime;
    auto object = [&](const std::string& name) -> GameObject* {
        GameObject* go = world.Find(name);
        if (!go) Fail(c, "an active object named \"" + name + "\"", "none");
        return go;
    };
    auto widget = [&](const std::string& err) {
        if (!err.empty()) Fail(c, "a widget to use", err);
    };
    if (v == "wait") {
        // Set on the first try only; setting it again on later frames would push the end of the
        // wait away.
        if (!waitUntil_) waitUntil_ = now + std::strtod(c.args[0].c_str(), nullptr);
        // The allowance absorbs rounding in the clock: ten steps of 0.1 add up to
        // 0.9999999999999999, which would otherwise cost "wait 1" another frame.
        return now + 1e-9 >= *waitUntil_;
    }
    if (v == "wait-scene") {
        // Checked before the deadline, so a scene that arrives on the very frame of the timeout
        // still counts.
        if (world.activeScene().name() == c.args[0]) return true;
        if (!sceneDeadline_)
            sceneDeadline_ = now + (c.args.size() > 1 ? std::strtod(c.args[1].c_str(), nullptr) : 30.0);
        if (now >= *sceneDeadline_) {
            Fail(c, "scene \"" + c.args[0] + "\"",
                 "\"" + world.activeScene().name() + "\" when the wait timed out");
            return true;
        }
        return false;
    }
    if (v == "quit") {
        quit_ = true;
        return true;
    }
    if (v == "autopilot") {
        Autopilot::Set(c.args[0] == "on");
        return true;
    }
    if (v == "expect-scene") {
        if (world.activeScene().name() != c.args[0]) Fail(c, c.args[0], world.activeScene().name());
        return true;
    }
    if (v == "pref-int") PlayerPrefs::SetInt(c.args[0], std::atoi(c.args[1].c_str()));
    if (v == "pref-float") PlayerPrefs::SetFloat(c.args[0], std::strtof(c.args[1].c_str(), nullptr));
    if (v == "pref-text") PlayerPrefs::SetString(c.args[0], c.args[1]);
    // Catches the three setters above, which do not return themselves. Without it their key would
    // be looked up as an object name below. "expect-pref" does not start with "pref-" and goes on
    // to its own branch.
    if (v.rfind("pref-", 0) == 0) return true;
    if (v == "expect-pref") {
        if (!PrefMatches(c.args[0], c.args[1])) Fail(c, c.args[1], PrefText(c.args[0]));
        return true;
    }
    if (v == "expect-no-pref") {
        if (PlayerPrefs::HasKey(c.args[0])) Fail(c, "no key \"" + c.args[0] + "\"", PrefText(c.args[0]));
        return true;
    }
    if (v == "screenshot") {
        // A missing hook and a hook that returns false both fail the script, whereas key and tilt
        // without a hook are skipped silently.
        if (!hooks_.screenshot || !hooks_.screenshot(c.args[0]))
            Fail(c, "a screenshot written", "no renderer");
        return true;
    }
    if (v == "key") {
        if (hooks_.key) hooks_.key(c.args[0], c.args[1] == "down");
        return true;
    }
    if (v == "tilt") {
        if (hooks_.tilt)
            hooks_.tilt(std::strtof(c.args[0].c_str(), nullptr), std::strtof(c.args[1].c_str(), nullptr),
                        std::strtof(c.args[2].c_str(), nullptr));
        return true;
    }
    if (v == "expect-active") {
        // The first active object of that name; failing that, the first inactive one.
        GameObject* go = world.Find(c.args[0]);
        if (!go) go = world.Find(c.args[0], true);
        bool want = c.args[1] == "true";
        // A missing object counts as inactive, so "expect-active Panel false" also passes when
        // there is no Panel.
        bool have = go && go->activeInHierarchy();
        if (have != want) Fail(c, c.args[1], go ? (have ? "true" : "false") : "no object of that name");
        return true;
    }
    // From here on the first argument names an active object; new verbs without one belong above
    // this line.
    GameObject* go = object(c.args[0]);
    // The lookup has already recorded the failure.
    if (!go) return true;
    if (v == "click") widget(scriptwidgets::Click(go));
    if (v == "press") widget(scriptwidgets::Press(go));
    if (v == "release") widget(scriptwidgets::Release(go));
    if (v == "slider") widget(scriptwidgets::SetSlider(go, std::strtof(c.args[1].c_str(), nullptr)));
    if (v == "toggle") widget(scriptwidgets::SetToggle(go, c.args[1] == "on"));
    if (v == "dropdown") widget(scriptwidgets::SetDropdown(go, std::atoi(c.args[1].c_str())));
    if (v == "type") widget(scriptwidgets::Type(go, c.args[1]));
    if (v == "expect-text") {
        auto text = scriptwidgets::ReadText(go);
        if (!text)
            Fail(c, "\"" + c.args[1] + "\"", "an object that shows no text");
        else if (*text != c.args[1])
            Fail(c, "\"" + c.args[1] + "\"", "\"" + *text + "\"");
    }
    return true;
}

}  // namespace kv

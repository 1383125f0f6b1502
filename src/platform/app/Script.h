#pragma once
// Automation scripts: one command a line, run in order between frames; '#' starts a comment.
//
//   wait SECONDS                 wait-scene NAME [TIMEOUT]     click NAME
//   press NAME / release NAME    slider NAME VALUE             toggle NAME on|off
//   dropdown NAME INDEX          type NAME TEXT                key KEY down|up
//   tilt X Y Z                   pref-int|pref-float|pref-text KEY VALUE
//   expect-scene NAME            expect-text NAME TEXT         expect-active NAME true|false
//   expect-pref KEY VALUE        expect-no-pref KEY            screenshot FILE      quit
//   autopilot on|off             (the player's bike rides itself; see Autopilot.h)
//
// NAME is a scene object's name (the first active one of that name; "Parent/Child" narrows it).
// TEXT and VALUE are the rest of the line after the blank that ends NAME or KEY, as it stands
// (trailing blanks included). KEY is an SDL key name; an unknown one makes the line malformed.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kv {

class World;

struct ScriptCommand {
    int line = 0;
    std::string source;  // the line as written
    std::string verb;
    std::vector<std::string> args;  // split words; for TEXT/VALUE commands the last is the rest of the line
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::string error;  // empty when the script is well formed
    bool ok() const { return error.empty(); }
};

// A script is a few hundred lines; a longer file (or a device read without end) is refused (bytes).
inline constexpr std::size_t kMaxScriptBytes = 1u << 20;

ScriptParseResult ParseScript(const std::string& text);
ScriptParseResult ParseScriptFile(const std::string& path);

// What a script needs from the game that the core does not know about.
struct ScriptHooks {
    std::function<bool(const std::string& path)> screenshot;
    std::function<void(const std::string& key, bool down)> key;
    std::function<void(float x, float y, float z)> tilt;
};

class ScriptRunner {
public:
    enum class Status { Running, Finished, Failed };

    ScriptRunner(std::vector<ScriptCommand> commands, ScriptHooks hooks);

    // Runs commands until one has to wait for later frames. Call before every frame.
    Status Step(World& world);
    Status status() const { return status_; }
    const std::string& failure() const { return failure_; }
    bool quitRequested() const { return quit_; }

private:
    bool Execute(World& world, const ScriptCommand& c);  // false: wait, run again next frame
    void Fail(const ScriptCommand& c, const std::string& expected, const std::string& found);

    std::vector<ScriptCommand> commands_;
    ScriptHooks hooks_;
    size_t next_ = 0;
    Status status_ = Status::Running;
    std::string failure_;
    bool quit_ = false;
    std::optional<double> waitUntil_;  // real-clock deadline of the current wait
    std::optional<double> sceneDeadline_;
};

}  // namespace kv

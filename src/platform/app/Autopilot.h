#pragma once
// The switch that hands the player's bike to the computer rider: set by --autopilot and by the
// script command "autopilot on|off". The game reads the flag and installs what a change does.
#include <functional>

namespace kv {

class Autopilot {
public:
    static bool on() { return on_; }
    // Stores the flag and tells the game's handler, when one is installed.
    static void Set(bool on);
    static void SetHandler(std::function<void(bool on)> handler);

private:
    static bool on_;
    static std::function<void(bool)> handler_;
};

}  // namespace kv

#pragma once
// Where the player's data (prefs.json) lives.
#include <filesystem>
#include <string_view>

namespace kv {

// The --data-dir folder when one is given, else $XDG_DATA_HOME/korvane (an absolute path only, as
// the XDG rules ask), else $HOME/.local/share/korvane (HOME from the password database when the
// variable is unset), else ./korvane-data as a last resort.
std::filesystem::path DefaultDataDir(std::string_view dataDirOption = {});

}  // namespace kv

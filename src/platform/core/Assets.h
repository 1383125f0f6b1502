#pragma once
// Where the game's own data files (catalogues, layouts, texts) are found.
#include <filesystem>
#include <string>

namespace kv {

class Assets {
public:
    // Set from --assets; otherwise $KORVANE_ASSETS, otherwise the data/ folder the game was built from.
    static void SetDirectory(const std::filesystem::path& dir);
    static std::filesystem::path Directory();
    static std::filesystem::path Path(const std::string& relative) { return Directory() / relative; }
};

}  // namespace kv

/*
 * Finds the data directory afresh on each call, so a later SetDirectory takes effect at once and
 * an empty path brings the fallbacks back.
 */
#include "platform/core/Assets.h"

#include <cstdlib>

namespace kv {

namespace {
std::filesystem::path& Dir() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

void Assets::SetDirectory(const std::filesystem::path& dir) { Dir() = dir; }

std::filesystem::path Assets::Directory() {
    if (!Dir().empty()) return Dir();
    if (const char* env = std::getenv("KORVANE_ASSETS"); env && *env) return env;
    return std::filesystem::path(KORVANE_SOURCE_DIR) / "data";
}

}  // namespace kv

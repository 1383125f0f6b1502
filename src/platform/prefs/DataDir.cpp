/*
 * Works out the data folder by trying the sources in order and taking the first usable one; it
 * only builds a path and does not create or check the folder.
 */
#include "platform/prefs/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kv {

namespace {

// Treats an empty variable as unset, so HOME="" falls through to the password database.
const char* NonEmpty(const char* s) {
    return s && *s ? s : nullptr;
}

const char* HomeFolder() {
    if (const char* home = NonEmpty(std::getenv("HOME"))) return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw ? NonEmpty(pw->pw_dir) : nullptr;
}

}  // namespace

std::filesystem::path DefaultDataDir(std::string_view dataDirOption) {
    if (!dataDirOption.empty()) return std::filesystem::path(dataDirOption);
    if (const char* xdg = NonEmpty(std::getenv("XDG_DATA_HOME")); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "korvane";
    }
    if (const char* home = HomeFolder()) return std::filesystem::path(home) / ".local" / "share" / "korvane";
    return std::filesystem::path("korvane-data");
}

}  // namespace kv

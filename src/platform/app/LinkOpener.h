#pragma once
// Opens a web or store address with the system's link handler (the browser or the store app takes
// over). The address goes to SDL_OpenURL, never through a shell. Headless runs and tests replace
// the opener so that nothing leaves the process.
#include <functional>
#include <string>

namespace kv {

class LinkOpener {
public:
    using Opener = std::function<bool(const std::string& url)>;

    // True when the handler accepted the address. An empty address is refused (and logged).
    static bool Open(const std::string& url);
    // Replaces the system handler; an empty function puts it back.
    static void SetOpener(Opener opener);
    // An opener that only logs the address: for headless runs.
    static void LogOnly();
};

}  // namespace kv

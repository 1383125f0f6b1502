/*
 * Sends an address to a replaceable opener, or to SDL when none is set.
 */
#include "platform/app/LinkOpener.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace kv {

namespace {
// A static inside the function is built on first use, so an opener can be set even while other
// statics are being set up.
LinkOpener::Opener& Current() {
    static LinkOpener::Opener opener;
    return opener;
}
}  // namespace

bool LinkOpener::Open(const std::string& url) {
    if (url.empty()) {
        Log::Warning("no address to open");
        return false;
    }
    // An installed opener decides the result alone; SDL is not tried after it.
    if (Current()) return Current()(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("the system could not open ", url, ": ", SDL_GetError());
        return false;
    }
    return true;
}

void LinkOpener::SetOpener(Opener opener) {
    Current() = std::move(opener);
}

void LinkOpener::LogOnly() {
    SetOpener([](const std::string& url) {
        Log::Info("link not opened in a headless run: ", url);
        return true;
    });
}

}  // namespace kv

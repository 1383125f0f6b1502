/*
 * Looks an easing up by name and stores it only when the ok flag is set; the chained call
 * continues either way.
 */
#include "platform/tween/TweenArgs.h"

#include <string>

#include "platform/core/Log.h"

namespace kv {

TweenArgs& TweenArgs::EaseByName(std::string_view easeName) {
    bool ok = false;
    EaseType type = EaseFromName(easeName, &ok);
    if (ok)
        ease = type;
    else
        Log::Warning("Tween: unknown ease \"" + std::string(easeName) + "\"; keeping " +
                     std::string(EaseName(ease)));
    return *this;
}

}  // namespace kv

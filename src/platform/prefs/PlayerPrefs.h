#pragma once
// The game's view of the preference store: static calls on the current store, which the
// application sets at start-up. Until one is set a memory-only store stands in (and the log says
// so once), so game code never has to test for it. Main thread only.
#include <string>
#include <string_view>

#include "platform/prefs/PrefStore.h"

namespace kv {

class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    static PrefResult Save();
    static PrefResult SaveIfDirty();

    // The store is not owned; nullptr goes back to the memory-only stand-in.
    static void SetStore(PrefStore* store);
    static PrefStore& Store();

private:
    static PrefStore* current_;
};

}  // namespace kv

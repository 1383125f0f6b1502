/*
 * Reads and raises the stored level counter of each theme. A mode number selects a preference key
 * and its default, reads are clamped to the career's size, and a podium may write two counters:
 * the theme's own and the next theme's.
 */
#include "race/CareerUnlock.h"

#include <algorithm>

#include "platform/prefs/PlayerPrefs.h"
#include "state/PrefKeys.h"

namespace {

// The counter's key and the absent value the menu gives it (stadium is open from the start).
struct ThemeKey {
    const char* key;
    int absent;
};

const ThemeKey* KeyOf(int mode) {
    static const ThemeKey stadium{Keys::kUnlockedLevels, 1};
    static const ThemeKey beach{Keys::kUnlockedLevelsBeach, 0};
    static const ThemeKey city{Keys::kUnlockedLevelsCity, 0};
    switch (mode) {
        case CareerUnlock::kStadium:
            return &stadium;
        case CareerUnlock::kBeach:
            return &beach;
        case CareerUnlock::kCity:
            return &city;
        default:
            return nullptr;
    }
}

}  // namespace

int CareerUnlock::Unlocked(int mode) {
    const ThemeKey* k = KeyOf(mode);
    if (!k) return 0;
    return std::clamp(kv::PlayerPrefs::GetInt(k->key, k->absent), 0, kLevelsPerTheme);
}

bool CareerUnlock::AdvanceOnPodium(int mode, int level) {
    const ThemeKey* k = KeyOf(mode);
    const int unlocked = Unlocked(mode);
    // Only the newest open level advances the counter, so a podium on a replayed earlier level
    // changes nothing.
    if (!k || level != unlocked || unlocked >= kLevelsPerTheme) return false;
    kv::PlayerPrefs::SetInt(k->key, unlocked + 1);
    // Relies on the theme numbers being consecutive, with the city last.
    const ThemeKey* next = mode == kCity ? nullptr : KeyOf(mode + 1);
    // With 4 levels open, a podium on level 4 stores 5, which reaches the threshold and opens the
    // next theme.
    if (!next || unlocked + 1 < kLevelsToOpenNextTheme) return false;
    // A next theme that already has a counter keeps its progress.
    if (kv::PlayerPrefs::GetInt(next->key, next->absent) != 0) return false;
    kv::PlayerPrefs::SetInt(next->key, 1);
    return true;
}

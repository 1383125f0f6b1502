/*
 * Fills the level strip for the chosen theme. Open picks the theme's track list and unlock count,
 * leaves the list in the menu's TempTracks, moves the attention animation and the scroll position
 * to the newest open level, and then writes each track into its button. Button parts are found by
 * child position, so reordering a button's children breaks the labels.
 */
#include "menu/lvlSelectionhandler.h"

#include <algorithm>

#include "content/UiTheme.h"
#include "menu/AttentionPulse.h"
#include "menu/MenuManager.h"
#include "menu/ModeSelectionHandler.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/LevelCounts.h"
#include "state/PrefKeys.h"

kv::Ref<lvlSelectionhandler> lvlSelectionhandler::mee;

namespace {

// Gives null for a null parent or an index out of range, so calls can be nested:
// Child(Child(button, 4), 0) is simply null when the button has no child 4.
kv::GameObject* Child(kv::GameObject* go, int index) {
    if (!go || index < 0 || index >= go->transform()->childCount()) return nullptr;
    return go->transform()->GetChild(index)->gameObject();
}

void SetText(kv::GameObject* go, const std::string& text) {
    if (!go) return;
    if (auto* t = go->GetComponent<kv::Text>()) t->SetText(text);
}

void SetAttention(kv::GameObject* button, bool on) {
    if (!button) return;
    if (auto* pulse = button->GetComponent<AttentionPulse>()) pulse->SetEnabled(on);
}

// The button must not be null; Open ensures this by staying below the strip's child count. The
// index counts from 0, so index 0 reads "Level 1".
void FillButton(kv::GameObject* button, int index, const MenuTrack& entry) {
    if (auto* picture = button->GetComponent<kv::Image>()) picture->sprite = entry.image;
    SetText(Child(button, 6), "Level " + std::to_string(index + 1));
    SetText(Child(button, 7), RaceTypeName(entry.raceType));
    SetText(Child(button, 8), std::to_string(entry.laps));
    SetText(Child(button, 9), std::to_string(entry.aiCount));
    SetText(Child(button, 10), "$ " + std::to_string(entry.price));
    SetText(Child(Child(button, 4), 0), entry.unlocked ? "Select" : "Locked");
    // A locked level's pill is slate, so the open ones stand out.
    if (kv::GameObject* pill = Child(button, 4))
        if (auto* image = pill->GetComponent<kv::Image>())
            image->SetColor(entry.unlocked ? content::theme::kPrimary : kv::Color(0.30f, 0.34f, 0.46f, 1.0f));
}

}  // namespace

void lvlSelectionhandler::Awake() {
    mee = this;
}
void lvlSelectionhandler::OnEnable() {
    mee = this;
}

bool lvlSelectionhandler::StripXFor(int unlocked, float* x) {
    // Tested from the highest threshold down, so the first match wins: 12 open levels give
    // -2750.543. Below 5 the function returns false and leaves *x unwritten.
    if (unlocked >= 17)
        *x = -4482.356f;
    else if (unlocked >= 14)
        *x = -3623.82f;
    else if (unlocked >= 11)
        *x = -2750.543f;
    else if (unlocked >= 8)
        *x = -1884.616f;
    else if (unlocked >= 5)
        *x = -1019.255f;
    else
        return false;
    return true;
}

void lvlSelectionhandler::Open() {
    MenuManager* menu = MenuManager::mee;
    if (!menu) return;
    const char* countKey = Keys::kUnlockedLevels;
    switch (ModeSelectionHandler::CurrentMode) {
        case 1:
            // TempTracks points at the menu's own list rather than a copy.
            menu->TempTracks = &menu->menuTracks();
            break;
        case 2:
            menu->TempTracks = &menu->menuBeachTracks();
            countKey = Keys::kUnlockedLevelsBeach;
            break;
        case 3:
            menu->TempTracks = &menu->menuCityTracks();
            countKey = Keys::kUnlockedLevelsCity;
            break;
        default:
            break;  // the list stays as it was
    }
    kv::GameObject* strip = ALlLevelObj;
    if (!strip) return;
    const int buttons = strip->transform()->childCount();
    // The strip serves all themes, so the animation of the previously marked button has to be
    // stopped first.
    for (int i = 0; i < buttons; ++i) SetAttention(Child(strip, i), false);

    // Counts beyond the career come only from altered data: they name its last level.
    const int unlocked = std::min(LevelCounts::Read(countKey), kLevels);
    if (float x; StripXFor(unlocked, &x)) strip->transform()->SetLocalPosition({x, kStripY, 0.0f});
    // With 5 open levels this is child 4; a count of 0 gives index -1, for which Child returns
    // null and nothing is animated.
    SetAttention(Child(strip, unlocked - 1), true);

    if (!menu->TempTracks) return;
    const auto& tracks = *menu->TempTracks;
    // Stops at the shortest of the three limits: 20 levels, 20 buttons and 15 tracks fill 15
    // buttons, and the rest keep their former content.
    for (int i = 0; i < kLevels && i < buttons && i < static_cast<int>(tracks.size()); ++i)
        FillButton(Child(strip, i), i, tracks[static_cast<size_t>(i)]);
}

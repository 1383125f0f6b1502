#pragma once
// The theme screen. CurrentMode is the chosen theme: 1 stadium, 2 beach, 3 city.
#include "platform/core/Behaviour.h"

class ModeSelectionHandler : public kv::Behaviour {
public:
    static kv::Ref<ModeSelectionHandler> mee;
    static int CurrentMode;
    static bool ModeCheck;  // true while the player is in the free-ride path of the theme screen

    // 1 once the pop-up announcing the beach (city) theme has been shown; stored in the preferences.
    static int beachThemeUnlockedIndex();
    static void SetbeachThemeUnlockedIndex(int value);
    static int cityThemeUnlockedIndex();
    static void SetcityThemeUnlockedIndex(int value);
};

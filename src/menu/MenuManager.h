#pragma once
// The menu scene's controller. Its statics carry choices between the menu and the race scenes for
// the whole run of the app.
#include "platform/core/Behaviour.h"

class MenuManager : public kv::Behaviour {
public:
    static kv::Ref<MenuManager> mee;
    static int CurrentLevel;        // 1-based level of the current or last race
    static int CurrentLevelReward;  // base reward of that level
    static bool ComingForLevels;    // the menu opens on the garage
    static bool ComingForMode;      // a theme was just unlocked: the menu opens on the mode selection
    static int Mcount;              // times the saved graphics level was applied in this run
};

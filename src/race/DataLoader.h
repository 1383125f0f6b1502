#pragma once
// Copies the menu's race hand-off (the saved "PlayerName", "Laps", "Opponents", "AiDifficulty" and
// "RaceType") into the race manager's set-up fields when the race manager is created. A key that is
// absent, or a name that is not one of the stored names, leaves the scene's configured value.
#include "platform/core/Behaviour.h"

class RaceManager;

class DataLoader : public kv::Behaviour {
public:
    // Scene setting. The free-ride scene keeps its own race type: the menu does not write
    // "RaceType" for free ride, so the stored one is the last career race's.
    bool loadRaceType = true;

    // Writes RaceManager::instance's fields; nothing happens without a live race manager.
    void LoadRacePreferences();
    // The same into a given race manager.
    void LoadInto(RaceManager& race) const;
};

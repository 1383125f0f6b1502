/*
 * Copies stored race settings over the fields of a race manager, key by key. Each field is written
 * only if its key exists, and the name, difficulty and race type must also pass a check of their
 * own, so one unusable entry does not hold back the others.
 */
#include "race/DataLoader.h"

#include "platform/prefs/PlayerPrefs.h"
#include "race/RaceManager.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;

void DataLoader::LoadRacePreferences() {
    if (RaceManager* race = RaceManager::instance.get()) LoadInto(*race);
}

void DataLoader::LoadInto(RaceManager& race) const {
    if (PlayerPrefs::HasKey(Keys::kPlayerName)) {
        std::string name = PlayerPrefs::GetString(Keys::kPlayerName);
        // An empty stored name counts as no name.
        if (!name.empty()) race.playerName = name;
    }
    if (PlayerPrefs::HasKey(Keys::kLaps)) race.totalLaps = PlayerPrefs::GetInt(Keys::kLaps);
    // The store counts opponents only, while totalRacers includes the player: 3 opponents make 4
    // racers.
    if (PlayerPrefs::HasKey(Keys::kOpponents)) race.totalRacers = PlayerPrefs::GetInt(Keys::kOpponents) + 1;
    if (PlayerPrefs::HasKey(Keys::kAiDifficulty)) {
        // "Custom" is the scene's own set-up: it is not taken from the store.
        auto difficulty = AiDifficultyFromName(PlayerPrefs::GetString(Keys::kAiDifficulty));
        if (difficulty && *difficulty != AiDifficulty::Custom) race.aiDifficulty = *difficulty;
    }
    if (loadRaceType && PlayerPrefs::HasKey(Keys::kRaceType)) {
        if (auto type = RaceTypeFromName(PlayerPrefs::GetString(Keys::kRaceType))) race._raceType = *type;
    }
}

// The race manager's starting grid: the player's bike and the computer riders, their names and
// difficulty, and the garage's figures for the player's bike.
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "race/DriftPointController.h"
#include "race/RaceManager.h"
#include "race/RaceSceneLinks.h"
#include "race/RacerNamesFile.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "race/TimeTrialConfig.h"
#include "race/WaypointCircuit.h"
#include "state/GarageTables.h"
#include "state/PrefKeys.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/OpponentControl.h"

namespace {

const char* const kPlayerTag = "Player";
const char* const kCloneSuffix = "(Clone)";

kv::GameObject* SpawnCopy(const kv::GameObject* original, const kv::Transform* at) {
    kv::GameObject* copy = kv::Instantiate(original, at->position(), at->rotation());
    // Templates wait inactive in the scene; their copies ride.
    copy->SetActive(true);
    return copy;
}

}  // namespace

void RaceManager::SpawnRacers() {
    // An unknown bike index (a save from a build with more bikes) rides the first bike instead of
    // leaving the player on an empty grid.
    if (SelectedBikeNum < 0 || SelectedBikeNum >= static_cast<int>(playerCar.size())) {
        kv::Log::Warning("RaceManager: no player bike " + std::to_string(SelectedBikeNum) +
                         ", riding bike 0");
        SelectedBikeNum = 0;
    }
    if (playerCar.empty() || !playerCar[static_cast<size_t>(SelectedBikeNum)]) {
        kv::Log::Warning("RaceManager: no player bike template; nothing spawned");
        return;
    }
    spawnpoints.clear();
    for (kv::GameObject* slot : DescendantsDepthFirst(spawnpointContainer.get()))
        spawnpoints.emplace_back(slot);
    totalRacers = SetValue(totalRacers, static_cast<int>(spawnpoints.size()));
    playerStartRank = SetValue(playerStartRank, totalRacers);
    totalLaps = SetValue(totalLaps, kMaxLaps);
    playerStartRank = SelectPlayerSlot();
    if (totalRacers - 1 > static_cast<int>(opponentCars.size())) {
        _aiSpawnType = AISpawnType::Randomized;
        allowDuplicateRacers = true;
    }
    for (int i = 0; i < totalRacers && i < static_cast<int>(spawnpoints.size()); ++i) {
        kv::GameObject* slot = spawnpoints[static_cast<size_t>(i)].get();
        if (!slot) continue;
        if (i == playerStartRank - 1) {
            SpawnPlayer(slot);
        } else if (kv::GameObject* opponent = PickOpponentTemplate()) {
            SpawnCopy(opponent, slot->transform());
        }
    }
    if (RankManager::instance) RankManager::instance->RefreshRacerCount();
    if (IRaceHud* hud = RaceSceneLinks::Hud()) hud->RefreshInRaceStandings();
    SetRacerPreferences();
    StartCountdownOrWait();
    ApplyGarageTables();
}

int RaceManager::SelectPlayerSlot() {
    int slot = playerStartRank;
    if (_playerSpawnPosition == PlayerSpawnPosition::Randomized) {
        int end = std::min(totalRacers, kRandomSlotEndLimit);
        // With five racers or fewer the draw has no room: the player starts last.
        slot = end > kRandomSlotFirst ? kv::Random::Range(kRandomSlotFirst, end) : totalRacers;
    }
    if (CareerLink::CurrentLevel() == 1) slot = kFirstLevelPlayerSlot;
    return std::min(slot, totalRacers);
}

kv::GameObject* RaceManager::PickOpponentTemplate() {
    std::erase_if(opponentCars, [](const kv::Ref<kv::GameObject>& t) { return !t; });
    if (opponentCars.empty()) return nullptr;
    size_t index = 0;
    if (_aiSpawnType == AISpawnType::Randomized)
        index = static_cast<size_t>(kv::Random::Range(0, static_cast<int>(opponentCars.size())));
    kv::GameObject* chosen = opponentCars[index].get();
    if (_aiSpawnType == AISpawnType::Order || !allowDuplicateRacers)
        opponentCars.erase(opponentCars.begin() + static_cast<std::ptrdiff_t>(index));
    return chosen;
}

kv::GameObject* RaceManager::SpawnPlayer(kv::GameObject* slot) {
    const kv::Transform* at = slot->transform();
    if (_raceType == RaceType::TimeTrial && timeTrialStartPoint) at = timeTrialStartPoint->transform();
    kv::GameObject* copy = SpawnCopy(playerCar[static_cast<size_t>(SelectedBikeNum)].get(), at);
    Player_Bike = copy->GetComponent<Motorbike_Controller>();
    mainplayer = copy;
    if (_raceType == RaceType::Drift && !copy->GetComponent<DriftPointController>())
        copy->AddComponent<DriftPointController>();
    if (_raceType == RaceType::TimeTrial && !copy->GetComponent<TimeTrialConfig>())
        copy->AddComponent<TimeTrialConfig>();
    return copy;
}

void RaceManager::StartCountdownOrWait() {
    if (showStartingGrid) {
        // The HUD's grid view starts the countdown later.
        if (IRaceCameras* cameras = RaceSceneLinks::Cameras()) cameras->ActivateStartingGridCamera();
        return;
    }
    if (kv::PlayerPrefs::GetInt(Keys::kNeedHelp, 0) == kNeedHelpNone) StartCountdown(countdownDelay);
}

// The garage's top speed and rider texture of the chosen bike; a race opened without any menu keeps
// the template's own.
void RaceManager::ApplyGarageTables() {
    std::shared_ptr<const MenuLists> tables = GarageTables::Last();
    if (!tables) return;
    const size_t bike = static_cast<size_t>(SelectedBikeNum);
    if (Player_Bike && bike < tables->BikeMaxSpeed.size())
        Player_Bike->topSpeed = static_cast<float>(tables->BikeMaxSpeed[bike]);
    if (PersonMaterial && bike < tables->PersonMaterial.size() && tables->PersonMaterial[bike])
        PersonMaterial->SetMainTexture(tables->PersonMaterial[bike]);
}

void RaceManager::SetRacerPreferences() {
    std::vector<Statistics*> records = kv::FindObjectsOfType<Statistics>();
    if (opponentNamesList.empty()) LoadRacerNames();
    for (Statistics* record : records) NameRacer(*record);
}

void RaceManager::NameRacer(Statistics& record) {
    kv::GameObject* racer = record.gameObject();
    racer->name = ReplaceString(racer->name, kCloneSuffix);
    if (racer->CompareTag(kPlayerTag)) {
        if (assignPlayerName) record.racerDetails.racerName = playerName;
        // The on-screen pointer and name-tag markers are not placed yet: their templates stay unused.
        return;
    }
    if (assignAiRacerNames) record.racerDetails.racerName = DrawOpponentName();
    if (auto* ai = racer->GetComponent<OpponentControl>()) ai->SetDifficulty(aiDifficulty);
}

// A random unused name; once every name has been given out the pool refills (names may then
// repeat), so a field larger than the names file still gets names.
std::string RaceManager::DrawOpponentName() {
    if (opponentNamesList.empty()) opponentNamesList = opponentNames;
    if (opponentNamesList.empty()) return {};
    size_t index = static_cast<size_t>(kv::Random::Range(0, static_cast<int>(opponentNamesList.size())));
    std::string name = opponentNamesList[index];
    opponentNamesList.erase(opponentNamesList.begin() + static_cast<std::ptrdiff_t>(index));
    return name;
}

void RaceManager::LoadRacerNames() {
    if (opponentNames.empty()) {
        RacerNamesResult loaded = RacerNamesFile::Load();
        if (!loaded.found) kv::Log::Warning("RaceManager: racer names: " + loaded.error);
        opponentNames = std::move(loaded.names);
    }
    opponentNamesList.insert(opponentNamesList.end(), opponentNames.begin(), opponentNames.end());
}

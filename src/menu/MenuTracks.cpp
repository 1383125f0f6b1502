// The track catalogue: unlock reconciliation, the screen entries that lead to a race, the race
// hand-off, free ride and the race-option editors.
#include <algorithm>

#include "ads/AdsIAPBridge.h"
#include "flow/LoadingScene.h"
#include "flow/SceneNames.h"
#include "menu/MenuManager.h"
#include "menu/ModeSelectionHandler.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "state/LevelCounts.h"
#include "state/PrefKeys.h"
#include "state/Texts.h"

using kv::PlayerPrefs;

namespace {

// Writes every flag, so it closes levels as well as opening them. A count of 3 opens indices 0 to
// 2 and locks the rest; 0 locks the whole list, and a count above its size opens all of it.
void OpenLevels(std::vector<MenuTrack>& list, int count) {
    for (size_t i = 0; i < list.size(); ++i) list[i].unlocked = static_cast<int>(i) < count;
}

}  // namespace

// Bounds-checked access for the race-option editors, which work on the stadium list even when
// TempTracks points to another theme. Null means there is nothing to edit or display.
MenuTrack* MenuManager::StadiumTrack(int index) {
    auto& list = menuTracks();
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}

// Brings the catalogue's unlocked flags in line with the store. First-run defaults come first, so
// that the reads below find their keys: one open stadium level, and none for beach and city.
void MenuManager::CheckForUnlockedVehiclesAndTracks() {
    if (!PlayerPrefs::HasKey(Keys::kUnlockedLevels)) PlayerPrefs::SetInt(Keys::kUnlockedLevels, 1);
    // The beach key stands for both themes: when it is absent, the city count is written as 0 too.
    if (!PlayerPrefs::HasKey(Keys::kUnlockedLevelsBeach)) {
        PlayerPrefs::SetInt(Keys::kUnlockedLevelsBeach, 0);
        PlayerPrefs::SetInt(Keys::kUnlockedLevelsCity, 0);
    }
    auto& vehicles = menuVehicles();
    // The smaller of the two sizes, so a short catalogue is not read past its end.
    const int count = std::min(kVehicleCount, static_cast<int>(vehicles.size()));
    for (int b = 0; b < count; ++b) {
        MenuVehicle& v = vehicles[static_cast<size_t>(b)];
        // A bike that the catalogue already marks as unlocked is recorded as owned before the flag
        // is read back. In the opposite order, a bike that is open from the start would be locked,
        // since the store does not know it yet.
        if (v.unlocked) PlayerPrefs::SetInt(Keys::VehicleOwned(v.resourceName), 1);
        v.unlocked = PlayerPrefs::GetInt(Keys::VehicleOwned(v.resourceName)) == 1;
    }
    OpenLevels(menuTracks(), LevelCounts::Read(Keys::kUnlockedLevels));
    OpenLevels(menuBeachTracks(), LevelCounts::Read(Keys::kUnlockedLevelsBeach));
    OpenLevels(menuCityTracks(), LevelCounts::Read(Keys::kUnlockedLevelsCity));
    // A stadium track bought in the track list stays open: its purchase is kept in the store.
    auto& stadium = menuTracks();
    // Has to follow OpenLevels, which would close a bought track again. With a count of 3 and
    // index 7 bought, indices 0, 1, 2 and 7 end up open.
    for (size_t i = 0; i < stadium.size(); ++i)
        if (PlayerPrefs::GetInt(Keys::Levelss(static_cast<int>(i))) == 1) stadium[i].unlocked = true;
}

// The multiplayer flag stored here is read again in Play, where it decides which scene is loaded.
void MenuManager::ModeSelct() {
    PlayerPrefs::SetInt(Keys::kMultiplayer, 0);
    EnterModeSelection();
}

void MenuManager::ModeSelctmulti() {
    PlayerPrefs::SetInt(Keys::kMultiplayer, 1);
    EnterModeSelection();
}

void MenuManager::EnterModeSelection() {
    state = State::modeselect;
    PlaySound("mainButton");
    Fade();
    // Only a missing key gets the default, so an earlier choice survives.
    if (!PlayerPrefs::HasKey(Keys::kModeSelection)) PlayerPrefs::SetInt(Keys::kModeSelection, 1);
}

void MenuManager::VehicleSelect() {
    const bool freeRide = ModeSelectionHandler::ModeCheck;
    // Exactly one pair is active: indices 0 and 1 for the career, 2 and 3 for free ride. Entries
    // from 4 on are left alone.
    for (size_t i = 0; i < RaceButtons.size() && i < 4; ++i)
        if (RaceButtons[i]) RaceButtons[i]->SetActive(freeRide ? i >= 2 : i < 2);
    PlaySound("mainButton");
    state = State::VehicleSelect;
    Fade();
    if (ThemeSelection) ThemeSelection->SetActive(false);
}

void MenuManager::TrackSelect() {
    PlaySound("mainButton");
    state = State::TrackSelect;
    // The stadium count whatever the theme; a count beyond the career names its last level.
    trackIndex = std::clamp(LevelCounts::Read(Keys::kUnlockedLevels) - 1, 0, kLevelCount - 1);
    Fade();
    AdsIAPBridge::ShowInterestitial();
}

// A level of 1 or more picks that entry from the current theme's list. A smaller value keeps the
// trackIndex chosen before, and leaves CurrentLevel and its reward untouched.
void MenuManager::Play(int level) {
    if (level >= 1) {
        if (!TempTracks || level > static_cast<int>(TempTracks->size())) return;
        const MenuTrack& entry = (*TempTracks)[static_cast<size_t>(level - 1)];
        if (!entry.unlocked) return;  // a locked level: no sound, no state change
        // trackIndex counts from 0 and CurrentLevel from 1, so level 5 is stored as 4 and 5.
        trackIndex = level - 1;
        CurrentLevel = level;
        CurrentLevelReward = entry.price;
    }
    PlaySound("mainButton");
    state = State::Loading;
    UpdateUI();
    // Checked again because a level below 1 skips the checks above, and TrackSelect derives
    // trackIndex from the stadium count, which may exceed another theme's list. A null track hands
    // on the bike alone.
    const MenuTrack* track = nullptr;
    if (TempTracks && trackIndex >= 0 && trackIndex < static_cast<int>(TempTracks->size()))
        track = &(*TempTracks)[static_cast<size_t>(trackIndex)];
    StoreHandOff(track);
    const int mode = ModeSelectionHandler::CurrentMode;
    // The next scene must be set before the loading scene starts. A mode outside 1 to 3 leaves the
    // previous value in place.
    if (mode >= 1 && mode <= 3) LoadingScene::NextScene = SceneNames::RaceSceneForMode(mode);
    if (PlayerPrefs::GetInt(Keys::kMultiplayer) == 1)
        kv::SceneManager::LoadScene(SceneNames::kMultiplayer);
    else
        kv::SceneManager::LoadScene(SceneNames::kLoading);
}

// Passes the choices to the race through the store. Race type and difficulty travel as names,
// while opponents and laps travel as numbers. The bike is written with or without a track.
void MenuManager::StoreHandOff(const MenuTrack* track) {
    const MenuVehicle* shown = ShownVehicle();
    PlayerPrefs::SetInt(Keys::kSelectedVehicle, vehicleIndex);
    PlayerPrefs::SetString(Keys::kPlayerVehicle, shown ? shown->resourceName : std::string());
    if (!track) {
        kv::Log::Warning("a race was started without a track list; only the bike was handed on");
    } else {
        PlayerPrefs::SetString(Keys::kRaceType, RaceTypeName(track->raceType));
        PlayerPrefs::SetString(Keys::kAiDifficulty, AiDifficultyName(track->aiDifficulty));
        PlayerPrefs::SetInt(Keys::kOpponents, track->aiCount);
        PlayerPrefs::SetInt(Keys::kLaps, track->laps);
    }
    PlayerPrefs::SetInt(Keys::kMVehicleIndex, vehicleIndex);
}

// The free-ride counterpart of Play: it neither checks a lock nor reads a track entry, and stores
// 0 opponents and 1000 laps itself.
void MenuManager::FreeModePlay(int level) {
    PlaySound("mainButton");
    trackIndex = LevelCounts::Read(Keys::kUnlockedLevels) - 1;
    if (level >= 1) {
        trackIndex = level - 1;
        CurrentLevel = level;
    }
    PlaySound("mainButton");
    state = State::Loading;
    UpdateUI();
    const MenuVehicle* shown = ShownVehicle();
    PlayerPrefs::SetInt(Keys::kSelectedVehicle, vehicleIndex);
    PlayerPrefs::SetString(Keys::kPlayerVehicle, shown ? shown->resourceName : std::string());
    PlayerPrefs::SetInt(Keys::kOpponents, 0);
    PlayerPrefs::SetInt(Keys::kLaps, 1000);
    PlayerPrefs::SetInt(Keys::kMVehicleIndex, vehicleIndex);
    // The loading state is already on screen during this one-second wait. The free-ride scene is
    // then loaded directly, without LoadingScene::NextScene.
    Invoke(&MenuManager::LoadFreeRideScene, 1.0f);
}

void MenuManager::LoadFreeRideScene() {
    kv::SceneManager::LoadScene(SceneNames::kFreeRide);
}

// The choice is stored before Back leaves the screen.
void MenuManager::ChooseVehicle() {
    PlayerPrefs::SetInt(Keys::kSelectedVehicle, vehicleIndex);
    Back();
}

// raceTypeIndex counts from 1 and the enum from 0, so index 3 selects the enum value 2. Steps stop
// at both ends instead of wrapping round.
void MenuManager::AdjustRaceType(int step) {
    MenuTrack* track = StadiumTrack(trackIndex);
    raceTypeIndex += step;
    if (raceTypeIndex <= 0) {
        raceTypeIndex = 1;
        if (track) track->raceType = RaceType::Circuit;
    } else {
        raceTypeIndex = std::min(raceTypeIndex, raceTypes);
        // raceTypes is a changeable field, so the index is also held against kRaceTypeCount; a
        // larger setting cannot produce a value outside the enum.
        if (track && raceTypeIndex >= 1 && raceTypeIndex <= kRaceTypeCount)
            track->raceType = static_cast<RaceType>(raceTypeIndex - 1);
    }
    UpdateUI();
}

// Without a stadium track at this index only the display is refreshed. One lap minus one stays at
// 1.
void MenuManager::AdjustLaps(int step) {
    if (MenuTrack* track = StadiumTrack(trackIndex)) track->laps = std::clamp(track->laps + step, 1, 1000);
    UpdateUI();
}

void MenuManager::AdjustAiCount(int step) {
    // The inner max keeps the upper bound from falling below 0, because std::clamp needs a lower
    // bound that does not exceed the upper one.
    if (MenuTrack* track = StadiumTrack(trackIndex))
        track->aiCount = std::clamp(track->aiCount + step, 0, std::max(0, maxOpponents));
    UpdateUI();
}

// Works like AdjustRaceType with four steps: from index 4 another step up stays at 4, which is the
// enum value 3.
void MenuManager::AdjustAiDifficulty(int step) {
    MenuTrack* track = StadiumTrack(trackIndex);
    aiDiffIndex += step;
    if (aiDiffIndex <= 0) {
        aiDiffIndex = 1;
        if (track) track->aiDifficulty = AiDifficulty::Custom;
    } else {
        aiDiffIndex = std::min(aiDiffIndex, 4);
        if (track) track->aiDifficulty = static_cast<AiDifficulty>(aiDiffIndex - 1);
    }
    UpdateUI();
}

// Shows the edited track's own values. The type and difficulty names complete the text keys, so a
// new enum name needs a matching text entry.
void MenuManager::RefreshRaceOptions() {
    const MenuTrack* track = StadiumTrack(trackIndex);
    if (!track) return;
    if (raceOptionLevel)
        raceOptionLevel->SetText(kv::Format(Texts::Get("menu.tracks.raceOptionLevel"), trackIndex + 1));
    if (raceOptionType)
        raceOptionType->SetText(Texts::Get(std::string("raceTypes.") + RaceTypeName(track->raceType)));
    if (raceOptionLaps) raceOptionLaps->SetText(std::to_string(track->laps));
    if (raceOptionOpponents) raceOptionOpponents->SetText(std::to_string(track->aiCount));
    if (raceOptionDifficulty)
        raceOptionDifficulty->SetText(
            Texts::Get(std::string("difficulties.") + AiDifficultyName(track->aiDifficulty)));
}

#pragma once
// Every key of the preference store, exactly as stored (misspellings included: they are the saved
// format). Keys built from pieces have a helper that appends the pieces with no separator.
#include <string>

namespace Keys {

// Progress and unlocks
inline constexpr const char* kUnlockedLevels = "UnlockedLevels";
inline constexpr const char* kUnlockedLevelsBeach = "UnlockedLevels_beach";
inline constexpr const char* kUnlockedLevelsCity = "UnlockedLevels_city";
inline constexpr const char* kSelectedMode = "SelectedMode";
inline constexpr const char* kUnlockedPopupIndex = "unlockedPopupIndex";
inline constexpr const char* kCityThemeUnlockedIndex = "cityThemeUnlockedIndex";

// Currency and ownership
inline constexpr const char* kCurrency = "Currency";
inline constexpr const char* kShared = "shared";
inline std::string BodyColor(const std::string& colorId, const std::string& resourceName) {
    return "BodyColor" + colorId + resourceName;
}
inline std::string VehicleRim(const std::string& rimId, const std::string& resourceName) {
    return "VehicleRim" + rimId + resourceName;
}
inline std::string CurrentBodyColor(const std::string& resourceName) { return "CurrentBodyColor" + resourceName; }
inline std::string CurrentRim(const std::string& resourceName) { return "CurrentRim" + resourceName; }
// A vehicle's ownership key is its bare resourceName.
inline std::string VehicleOwned(const std::string& resourceName) { return resourceName; }

// Race hand-off
inline constexpr const char* kSelectedVehicle = "SelectedVehicle";
inline constexpr const char* kMVehicleIndex = "MVehicleIndex";
inline constexpr const char* kRaceType = "RaceType";
inline constexpr const char* kAiDifficulty = "AiDifficulty";
inline constexpr const char* kOpponents = "Opponents";
inline constexpr const char* kLaps = "Laps";
inline constexpr const char* kPlayerName = "PlayerName";
inline constexpr const char* kMultiplayer = "multiplayer";

// Settings
inline constexpr const char* kMasterVolume = "MasterVolume";
inline constexpr const char* kMasterTiltSenstivity = "masterTiltSenstivity";
inline constexpr const char* kMasterTouchSenstivity = "masterTouchSenstivity";
inline constexpr const char* kAAmasterTiltSenstivity = "AAmasterTiltSenstivity";
inline constexpr const char* kGraphicLevel = "GraphicLevel";
inline constexpr const char* kMobileControlType = "MobileControlType";
inline constexpr const char* kAutoAcceleration = "AutoAcceleration";

// Tutorial and help
inline constexpr const char* kNeedHelp = "needhelp";
inline std::string ShowHelpHand(int tutorialNum) { return "showHelpHand" + std::to_string(tutorialNum); }

// Other
inline constexpr const char* kSkybox = "Skybox";
inline std::string BestTime(const std::string& sceneName) { return "BestTime" + sceneName; }
inline std::string BestTimeFloat(const std::string& sceneName) { return "BestTimeFloat" + sceneName; }

// Written for bookkeeping, never read back for their values
inline std::string Levelss(int stadiumLevelIndex) { return "levelss" + std::to_string(stadiumLevelIndex); }
inline std::string OrginalunlockedSportbike(int n) { return "OrginalunlockedSportbike_" + std::to_string(n); }
inline std::string Sportbike(int n) { return "Sportbike_" + std::to_string(n); }
inline constexpr const char* kModeSelection = "ModeSelection";
inline constexpr const char* kPlayerVehicle = "PlayerVehicle";
inline std::string NitroClose(int currentLevel) { return std::to_string(currentLevel) + "_NitroClose"; }

// Fixed texts stored as values
inline constexpr const char* kTilt = "Tilt";
inline constexpr const char* kTouch = "Touch";
inline constexpr const char* kAAMarker = "aa";

}  // namespace Keys

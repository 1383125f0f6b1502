#pragma once
// Scene names are part of the saved flow: exact texts.
namespace SceneNames {
inline constexpr const char* kBoot = "KorvaneBoot";  // build position 0
inline constexpr const char* kMenu = "KorvaneMenu";  // build position 1
inline constexpr const char* kLoading = "Korvelloading";
inline constexpr const char* kStadium = "KorvaneGame-1";
inline constexpr const char* kBeach = "KorvaneGame-1_Beach";
inline constexpr const char* kCity = "KorvaneGame_City";
inline constexpr const char* kFreeRide = "KorvaneGame-03";
inline constexpr const char* kMultiplayer = "KorvaneMultiplayer";
inline constexpr const char* kBikeLab = "BikeLab";
inline constexpr const char* kDumyGame = "DumyGame";

// The race scene of a theme: 1 stadium, 2 beach, 3 city.
inline const char* RaceSceneForMode(int mode) {
    switch (mode) {
        case 2: return kBeach;
        case 3: return kCity;
        default: return kStadium;
    }
}
}  // namespace SceneNames

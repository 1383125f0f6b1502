#pragma once
// What the player's controls and the computer riders need from the race, the HUD, the cameras, the
// level manager and the menu, all of which sit above the vehicle. The race scene's builder installs
// these hooks; a hook left empty reads as "absent": race not started, no respawn, no pause, no camera
// to switch, no help hint, not rolling backwards, no career level.
#include <functional>

namespace kv {
class GameObject;
}

struct RiderRaceLink {
    // The race manager is live and its race has started ("GO!").
    static std::function<bool()> raceStarted;
    // Puts the racer back at its record's last passed node, ignoring collisions for the given time.
    static std::function<void(kv::GameObject& racer, float ignoreCollisionSeconds)> respawnRacer;
    // The race manager's pause toggle (the pause key and button of the controller).
    static std::function<void()> pauseRace;
    // The race HUD's pause/resume toggle (the on-screen pause button).
    static std::function<void()> pauseResume;
    // The HUD's flag: the player's bike rolls backwards.
    static std::function<bool()> backmoving;
    // Advances the race camera to its next position.
    static std::function<void()> switchCamera;
    // Hides the level manager's accelerate hint.
    static std::function<void()> hideAccelerateHelp;
    // The career level of the current race, counted from 1 (0: no menu ran).
    static std::function<int()> currentLevel;

    static bool RaceStarted() { return raceStarted && raceStarted(); }
    static bool Backmoving() { return backmoving && backmoving(); }
    static int CurrentLevel() { return currentLevel ? currentLevel() : 0; }
    // Every hook back to empty (tests, scene changes).
    static void Reset();
};

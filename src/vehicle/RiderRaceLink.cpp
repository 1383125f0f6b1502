/*
 * Defines the storage for the hooks and empties them together.
 */
#include "vehicle/RiderRaceLink.h"

std::function<bool()> RiderRaceLink::raceStarted;
std::function<void(kv::GameObject&, float)> RiderRaceLink::respawnRacer;
std::function<void()> RiderRaceLink::pauseRace;
std::function<void()> RiderRaceLink::pauseResume;
std::function<bool()> RiderRaceLink::backmoving;
std::function<void()> RiderRaceLink::switchCamera;
std::function<void()> RiderRaceLink::hideAccelerateHelp;
std::function<int()> RiderRaceLink::currentLevel;

// A hook added to the struct must be cleared here too, or it would stay installed and could call
// into objects that are gone.
void RiderRaceLink::Reset() {
    raceStarted = nullptr;
    respawnRacer = nullptr;
    pauseRace = nullptr;
    pauseResume = nullptr;
    backmoving = nullptr;
    switchCamera = nullptr;
    hideAccelerateHelp = nullptr;
    currentLevel = nullptr;
}

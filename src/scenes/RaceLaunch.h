#pragma once
// --race: opens a career level or the free ride from the command line through the menu's own
// Play (or free-ride play), so the hand-off keys, the statics and the loading scene are exactly a
// player's. The first menu of the run gets a launcher that waits for the menu to start (which
// writes the first-run defaults on a fresh data folder), opens the chosen level whatever is
// unlocked (for this start only: nothing is saved as unlocked) and presses Play.
#include <string>

namespace kv {
class Scene;
}

// theme "stadium", "beach", "city" with level 1 to 20, or "freeride" (level ignored).
void ArmRaceLaunch(const std::string& theme, int level);
// The armed choice, launched or not (the track preview reads it); false when none was given.
bool ArmedRaceChoice(std::string* theme, int* level);
// Adds the launcher to the menu scene being built when a launch is armed and not yet done.
void AddRaceLauncherIfArmed(kv::Scene& scene);

/*
 * Stores the process-wide hooks between race and bike. Being static, they outlive scenes, so
 * anything a hook captures must stay alive until it is replaced or reset.
 */
#include "vehicle/BikeRaceLink.h"

std::function<bool()> BikeRaceLink::raceManagerLive;
std::function<bool()> BikeRaceLink::engineSoundStarted;
std::function<bool()> BikeRaceLink::racing;
std::function<bool()> BikeRaceLink::replayPlaying;
std::function<bool(const kv::GameObject&)> BikeRaceLink::ghostReplaying;
std::function<bool(const kv::GameObject&)> BikeRaceLink::isRacer;
std::function<void(const kv::AudioClipPtr&, const kv::Vector3&, float, float)> BikeRaceLink::playSoundAt;
std::function<void(float)> BikeRaceLink::setMotionBlur;
std::function<void(bool)> BikeRaceLink::showAirStreaks;

void BikeRaceLink::Reset() {
    // A null assignment empties the hook, making its header query return false instead of calling
    // it.
    raceManagerLive = nullptr;
    engineSoundStarted = nullptr;
    racing = nullptr;
    replayPlaying = nullptr;
    ghostReplaying = nullptr;
    isRacer = nullptr;
    playSoundAt = nullptr;
    setMotionBlur = nullptr;
    showAirStreaks = nullptr;
}

#pragma once
// What a bike needs from the race around it. The race manager, the replay and ghost recorders, the
// racer records, the sound manager and the HUD install these hooks when they exist; a hook left empty
// reads as "absent": not racing, no engine-start signal, no replay, no ghost, no racer record, no sound
// manager, no HUD effects. The race installs raceManagerLive (a test of RaceManager::instance): the
// vehicle sits below the race and cannot read the race manager itself.
#include <functional>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector3.h"

struct BikeRaceLink {
    static std::function<bool()> raceManagerLive;
    static std::function<bool()> engineSoundStarted;  // the race manager's StartEnigneSound
    static std::function<bool()> racing;              // the race state is Racing
    static std::function<bool()> replayPlaying;       // the replay recorder is playing back
    static std::function<bool(const kv::GameObject& bike)> ghostReplaying;  // a ghost copy playing back
    static std::function<bool(const kv::GameObject& root)> isRacer;  // the object carries a racer record
    // The sound manager's one-shot at a point; empty while no sound manager is live.
    static std::function<void(const kv::AudioClipPtr& clip, const kv::Vector3& point, float volume,
                              float pitch)>
        playSoundAt;
    // The race HUD's camera effects for the player's bike.
    static std::function<void(float amount)> setMotionBlur;
    static std::function<void(bool shown)> showAirStreaks;

    static bool RaceManagerLive() { return raceManagerLive && raceManagerLive(); }
    static bool EngineSoundStarted() { return engineSoundStarted && engineSoundStarted(); }
    static bool Racing() { return racing && racing(); }
    static bool ReplayPlaying() { return replayPlaying && replayPlaying(); }
    static bool GhostReplaying(const kv::GameObject& bike) { return ghostReplaying && ghostReplaying(bike); }
    static bool IsRacer(const kv::GameObject& root) { return isRacer && isRacer(root); }
    static bool SoundManagerLive() { return static_cast<bool>(playSoundAt); }
    // Every hook back to empty (tests, scene changes).
    static void Reset();
};

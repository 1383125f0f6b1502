#pragma once
// The time trial's ghost. On the player's bike it records lap by lap and, at each lap end, keeps the
// better of the best lap and the lap just ridden, and has the race manager make a see-through copy of
// the bike whose own recorder then rides that lap once. The best lap of each track is also kept in a
// file beside the preference store, so the first time trial after a restart already races it.
//
// On the player's bike: idle -> recording (race start) -> at each lap end cached, restored or dropped,
// then cleared. On a copy: plays its lap once from the first sample and is destroyed at the last.
#include <optional>
#include <string>

#include "camera/ReplayTrack.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class Motorbike_Controller;

class GhostVehicle : public kv::Behaviour {
public:
    ReplayTrack vehicleState;       // the lap being recorded, or being played (with chassis rotations)
    ReplayTrack vehicleStateCache;  // the best lap so far
    bool record = false, play = false;
    kv::Ref<Motorbike_Controller> motorbikeController;
    kv::Ref<kv::Transform> motorbikeChassis;
    int CurrentFrame = 0;
    float bestLapSeconds = 0.0f;  // of vehicleStateCache; 0 while there is none
    // Where the best laps are kept; empty keeps them in memory only.
    std::string ghostFolder;

    void Start() override;
    void FixedUpdate() override;

    void CacheValues();
    void UseCachedValues();
    void ClearValues();
    void StartGhost();
    // The best-lap rule at a lap end: a first or faster lap becomes the best lap, a slower one gives
    // way to it; either way the best lap's ghost rides next and the recording starts afresh.
    void LapEnded(float lapSeconds);

    void Record();
    void Playback();

    // The ghost file of a track: written atomically; a damaged or foreign file reads as nothing.
    static bool SaveBestLap(const std::string& path, const std::string& track, float lapSeconds,
                            const ReplayTrack& lap);
    struct StoredLap {
        float lapSeconds = 0.0f;
        ReplayTrack lap;
    };
    static std::optional<StoredLap> LoadBestLap(const std::string& path, const std::string& track);
    static std::string GhostPath(const std::string& folder, const std::string& track);

private:
    void WatchRacer();
    void RideBestLap();
    void LoadStoredBest();

    int lastLap_ = -1;
    bool finished_ = false;
};

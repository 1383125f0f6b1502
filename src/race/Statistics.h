#pragma once
// The racer record on every racer, the player's bike and each computer rider alike: counts route
// nodes, checkpoints and laps, keeps the race clocks, notices wrong-way riding and a fallen bike,
// registers the finish and keeps the player's best lap. The progress tracker on the same object
// follows the racer along the route; the rank keeper orders the field.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "race/Checkpoint.h"
#include "vehicle/IRacerProgress.h"

struct RacerDetails {
    std::string racerName;
    std::string vehicleName;  // shown in the HUD lists
};

class Statistics : public kv::Behaviour, public IRacerProgress {
public:
    // Figures of the rules.
    static constexpr float kDefaultRegisterDistance = 100.0f;  // scene units
    static constexpr float kFallenRollMin = 80.0f;             // degrees, exclusive
    static constexpr float kFallenRollMax = 280.0f;            // degrees, exclusive
    static constexpr float kReviveSeconds = 5.0f;              // fallen this long: respawn
    static constexpr float kRespawnIgnoreCollisionSeconds = 3.0f;
    static constexpr float kWrongwayMinDegrees = 120.0f;  // heading difference to the route, inclusive
    static constexpr float kWrongwayMaxDegrees = 230.0f;
    static constexpr float kWrongwayMinSpeed = 5.0f;       // m/s of the body
    static constexpr float kWrongwaySignSeconds = 1.0f;    // riding the wrong way this long shows the sign
    static constexpr float kInfoSeconds = 2.0f;            // "Final Lap!", "New best time!"
    static constexpr float kCheckpointInfoSeconds = 1.0f;  // "+ 00:10:00", "+ 123 mph"
    static constexpr int kForcedFailRank = 6;
    // A racer this far below its last passed node has fallen out of the world (scene units).
    static constexpr float kOutOfWorldDrop = 50.0f;

    RacerDetails racerDetails;
    int rank = 0;
    int lap = 1;
    int checkpoint = 0;
    std::string currentLapTime, prevLapTime, totalRaceTime, bestLapTime;  // formatted
    float lapTimeCounter = 0.0f;    // seconds; remaining time in count-down races
    float totalTimeCounter = 0.0f;  // seconds since "GO!"
    float prevLapCounter = 0.0f;    // seconds
    float bestLapCounter = 0.0f;    // seconds; 0 = none yet
    float registerDistance = kDefaultRegisterDistance;
    float reviveTimer = 0.0f;    // seconds
    float wrongwayTimer = 0.0f;  // seconds
    kv::Ref<kv::GameObject> lastPassedNode;
    kv::Ref<kv::Transform> target;  // the tracker point
    int currentNodeNumber = 0;
    std::vector<kv::Ref<kv::GameObject>> path;
    std::vector<bool> passednodes;
    std::vector<kv::Ref<kv::GameObject>> checkpoints;  // the ones that count in this race type
    std::vector<bool> passedcheckpoints;
    bool finishedRace = false;
    bool knockedOut = false;
    bool goingWrongway = false;
    bool passedAllNodes = false;
    bool infiniteLaps = false;
    float speedRecord = 0.0f;  // summed speed-trap speeds, bike's unit

    void Start() override;
    void Update() override;
    void OnTriggerEnter(kv::Collider* other) override;

    void Initialize();
    void FindPath();
    void FindCheckpoints();
    void GetPath();
    void CalculateRaceTimes();
    void CheckForWrongway();
    void CheckForRespawn();
    void NewLap();
    void CheckForBestTime();
    void FinishRace();
    void RegisterCheckpoint(CheckpointType type, float timeAdd);
    // Hands the bike to the computer rider, and back to the player's controls.
    void AIMode();
    void PlayerMode();
    void StopBike();
    // Ends the race as a loss (rank 6), the pause panel's give-up.
    void CallForcerfail();

    bool IsPlayer() const;
    // Where a respawn puts the racer: the last passed node, except that a racer whose tracker has
    // already counted nodes of the next lap goes back to the lap's last node, before the line it
    // has not crossed yet (a lap must not be lost to a respawn).
    kv::GameObject* RespawnNode() const;
    // The distance along the route (laps added up) of a node of the path; -1 without a route.
    float RouteDistanceOf(const kv::GameObject* node) const;

    // IRacerProgress
    kv::Transform* RouteTarget() const override { return target.get(); }
    bool FinishedRace() const override { return finishedRace; }
    bool KnockedOut() const override { return knockedOut; }

private:
    void ShowInfo(const std::string& text, float seconds) const;
    void SaveBestTime();
    bool forcedFail_ = false;  // CallForcerfail's rank stands: no fresh ranking before the finish
};

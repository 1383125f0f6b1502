#pragma once
// The rank keeper of a race scene: orders the racers still in the race by their completion (by the
// speed-trap sum in a speed-trap race) every frame, and hands out positions every half second.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class ProgressTracker;
class RaceManager;

struct Ranker {
    kv::Ref<kv::GameObject> racer;
    float raceCompletion = 0.0f;  // percent, less a rank term that keeps ties in the old order
    float speedRecord = 0.0f;
};

class RankManager : public kv::Behaviour {
public:
    static kv::Ref<RankManager> instance;

    static constexpr int kInitialRankEntries = 100;
    static constexpr float kFirstRankDelay = 0.1f;  // seconds after start
    static constexpr float kRankInterval = 0.5f;    // seconds
    static constexpr float kRankTieBreakDivisor = 10000.0f;
    static constexpr int kNoMedal = 4;

    std::vector<Ranker> racerRanks = std::vector<Ranker>(kInitialRankEntries);
    std::vector<kv::Ref<ProgressTracker>> racerStats;  // trackers of the racers still in the race
    int totalRacers = 0;                               // racer records in the scene
    int currentRacers = 0;                             // racers still in the race

    void Awake() override;
    void Start() override;
    void Update() override;

    void RefreshRacerCount();
    void SetCarRank();
    // The per-frame sort, then positions at once: a finish reads a fresh rank.
    void RefreshRanks();
    // The drift medal level of a points total: 1 gold, 2 silver, 3 bronze, 4 none.
    static int DriftMedal(const RaceManager& race, float driftPoints);

private:
    void SortRanks();
};

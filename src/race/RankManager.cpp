/*
 * Keeps the race order in racerRanks and writes positions into the racers' records. On each update
 * the leading entries are refilled from the trackers and sorted; a slower repeating call turns
 * that order into ranks, which feed back into the next sort as a tie-break. RefreshRacerCount sets
 * the count that bounds both steps, so nothing is ranked until it has run.
 */
#include "race/RankManager.h"

#include "race/DriftPointController.h"

#include <algorithm>

#include "platform/core/World.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

kv::Ref<RankManager> RankManager::instance;

void RankManager::Awake() {
    instance = this;
}

void RankManager::Start() {
    InvokeRepeating(&RankManager::SetCarRank, kFirstRankDelay, kRankInterval);
}

// A knocked-out racer stays in totalRacers as long as its record is found, but leaves racerStats
// and so currentRacers.
void RankManager::RefreshRacerCount() {
    std::vector<Statistics*> records = kv::FindObjectsOfType<Statistics>();
    totalRacers = static_cast<int>(records.size());
    for (Statistics* record : records) {
        auto* tracker = record->GetComponent<ProgressTracker>();
        if (!tracker) continue;
        auto listed = std::find_if(racerStats.begin(), racerStats.end(),
                                   [&](const kv::Ref<ProgressTracker>& t) { return t.get() == tracker; });
        if (record->knockedOut) {
            if (listed != racerStats.end()) racerStats.erase(listed);
        } else if (listed == racerStats.end()) {
            racerStats.emplace_back(tracker);
        }
    }
    // Trackers whose racer has gone leave too.
    std::erase_if(racerStats, [](const kv::Ref<ProgressTracker>& t) { return !t; });
    if (static_cast<int>(racerRanks.size()) > totalRacers)
        racerRanks.resize(static_cast<size_t>(totalRacers));
    currentRacers = static_cast<int>(racerStats.size());
}

void RankManager::Update() {
    SortRanks();
}

void RankManager::SortRanks() {
    // The table and the tracker list are sized separately, so the smaller one bounds the loop.
    const int active = std::min(currentRacers, static_cast<int>(racerRanks.size()));
    for (int i = 0; i < active; ++i) {
        ProgressTracker* tracker = racerStats[static_cast<size_t>(i)].get();
        Ranker& entry = racerRanks[static_cast<size_t>(i)];
        if (!tracker) continue;
        Statistics* record = tracker->_statistics.get();
        entry.racer = tracker->gameObject();
        float rank = record ? static_cast<float>(record->rank) : 0.0f;
        // With two racers level at 50 percent, rank 2 gives 49.9998 and rank 3 gives 49.9997, so
        // the old order holds.
        entry.raceCompletion = tracker->raceCompletion - rank / kRankTieBreakDivisor;
        entry.speedRecord = record ? record->speedRecord : 0.0f;
    }
    RaceManager* race = RaceManager::instance.get();
    const bool bySpeed = race && race->_raceType == RaceType::SpeedTrap;
    // Only the racers still in the race are ordered: an entry left over from a knock-out stays
    // behind them, so it can neither take a position nor be taken for the last place.
    std::stable_sort(racerRanks.begin(), racerRanks.begin() + active,
                     [bySpeed](const Ranker& a, const Ranker& b) {
                         return bySpeed ? a.speedRecord > b.speedRecord : a.raceCompletion > b.raceCompletion;
                     });
}

// Uses the table as it was last sorted; a caller that needs the current order goes through
// RefreshRanks, which sorts first.
void RankManager::SetCarRank() {
    RaceManager* race = RaceManager::instance.get();
    const int active = std::min(currentRacers, static_cast<int>(racerRanks.size()));
    for (int i = 0; i < active; ++i) {
        kv::GameObject* racer = racerRanks[static_cast<size_t>(i)].racer.get();
        Statistics* record = racer ? racer->GetComponent<Statistics>() : nullptr;
        if (!record) continue;
        // A drift race ranks by medal, from the points of the racer's drift score (none: 0 points).
        if (race && race->_raceType == RaceType::Drift) {
            const auto* drift = record->GetComponent<DriftPointController>();
            // Medal ranks are not unique: two racers past the gold threshold both get 1.
            record->rank = DriftMedal(*race, drift ? drift->TotalDriftPoints() : 0.0f);
        } else {
            record->rank = i + 1;
        }
    }
}

// Tests from the highest threshold down, so the first one met wins: with thresholds of 300, 200
// and 100, 250 points give 2.
int RankManager::DriftMedal(const RaceManager& race, float driftPoints) {
    if (driftPoints >= race.goldDriftPoints) return 1;
    if (driftPoints >= race.silverDriftPoints) return 2;
    if (driftPoints >= race.bronzeDriftPoints) return 3;
    return kNoMedal;
}

void RankManager::RefreshRanks() {
    SortRanks();
    SetCarRank();
}

/*
 * Reports the race as JSON under the section "race". The registered callback runs
 * CaptureRaceState, which reads the manager's fields, adds one RacerState object per Statistics in
 * the scene and finishes with the race result. Values are read at the time of the call and nothing
 * in the race is changed.
 */
#include "race/RaceStateJson.h"

#include "platform/app/StateJson.h"
#include "platform/core/World.h"
#include "race/DriftPointController.h"
#include "race/ProgressTracker.h"
#include "race/RaceEndLinks.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "vehicle/OpponentControl.h"

namespace {

// A racer without a ProgressTracker or DriftPointController still gets the key, with 0, so a
// reader cannot tell a missing component from a zero score.
nlohmann::json RacerState(const Statistics& record) {
    const auto* tracker = record.GetComponent<ProgressTracker>();
    const auto* ai = record.GetComponent<OpponentControl>();
    const auto* drift = record.GetComponent<DriftPointController>();
    nlohmann::json j = {
        {"name", record.racerDetails.racerName},
        {"object", record.gameObject()->name},
        {"isPlayer", record.IsPlayer()},
        {"rank", record.rank},
        {"lap", record.lap},
        {"checkpoint", record.checkpoint},
        {"node", record.currentNodeNumber},
        {"passedAllNodes", record.passedAllNodes},
        {"progress", tracker ? tracker->raceCompletion : 0.0f},
        {"finished", record.finishedRace},
        {"knockedOut", record.knockedOut},
        {"totalTime", record.totalTimeCounter},
        {"totalRaceTime", record.totalRaceTime},
        {"bestLap", record.bestLapCounter},
        {"bestLapTime", record.bestLapTime},
        {"speedTrapSum", record.speedRecord},
        {"driftPoints", drift ? drift->TotalDriftPoints() : 0.0f},
        {"goingWrongway", record.goingWrongway},
    };
    // Present only while the computer rider is active, which can include the player's own bike
    // after the autopilot has enabled its OpponentControl.
    if (ai && ai->isActiveAndEnabled()) j["difficulty"] = AiDifficultyName(ai->difficulty);
    return j;
}

}  // namespace

nlohmann::json CaptureRaceState() {
    RaceManager* race = RaceManager::instance.get();
    // Without a race manager the section is JSON null, not an empty object.
    if (!race) return nullptr;
    nlohmann::json racers = nlohmann::json::array();
    // Racers come in the order of the search, so standings must be read from each one's "rank".
    for (Statistics* record : kv::FindObjectsOfType<Statistics>()) racers.push_back(RacerState(*record));
    nlohmann::json j = {
        {"raceType", RaceTypeName(race->_raceType)},
        {"raceState", RaceStateName(race->_raceState)},
        {"raceStarted", race->raceStarted},
        {"raceCompleted", race->raceCompleted},
        {"totalLaps", race->totalLaps},
        {"totalRacers", race->totalRacers},
        {"raceDistance", race->raceDistance},
        {"countdown", race->countdownText},
        {"aiDifficulty", AiDifficultyName(race->aiDifficulty)},
        {"autopilot", RaceManager::autopilot},
        {"racers", racers},
    };
    // Seconds left until the next knock-out; other race types omit the key.
    if (race->_raceType == RaceType::Elimination) j["eliminationCounter"] = race->eliminationCounter;
    if (RankManager::instance) j["currentRacers"] = RankManager::instance->currentRacers;
    j["result"] = RaceResultState();
    return j;
}

void RegisterRaceStateSection() {
    kv::AddStateSection("race", [](kv::World&) { return CaptureRaceState(); });
}

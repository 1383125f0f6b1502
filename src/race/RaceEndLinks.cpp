/*
 * Keeps two file-level records shared by all callers: the results panel last found and the result
 * of one race. Results looks the panel up again when the cached one is no longer usable, and Of
 * starts an empty result when asked about a different race. RaceResultState reads both the live
 * race manager and that result to build its JSON.
 */
#include "race/RaceEndLinks.h"

#include "platform/core/World.h"
#include "race/DriftPointController.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace {

kv::Ref<kv::Component> results_;
RaceResult current_;

}  // namespace

RaceResult& RaceResult::Of(RaceManager* race) {
    // There is one shared record, so asking for another race overwrites the previous result, and
    // references obtained earlier then show the new race.
    if (current_.race.get() != race) {
        current_ = RaceResult{};
        current_.race = race;
    }
    return current_;
}

IRaceResults* RaceEndLinks::Results() {
    // A cached panel that is gone, inactive or disabled is dropped and the scene is searched
    // again.
    if (kv::Component* c = results_.get(); c && c->isActiveAndEnabled())
        if (auto* found = dynamic_cast<IRaceResults*>(c)) return found;
    results_ = nullptr;
    if (!kv::World::Current()) return nullptr;
    IRaceResults* found = kv::FindObjectOfType<IRaceResults>();
    // Only a panel that is also a component can be cached; otherwise the next call searches again.
    if (found) results_ = dynamic_cast<kv::Component*>(found);
    return found;
}

void RaceEndLinks::Reset() {
    results_ = nullptr;
    current_ = RaceResult{};
}

namespace {

nlohmann::json DriftState(const RaceManager& race) {
    const Statistics* player = race.PlayerStatistics();
    const auto* drift = player ? player->GetComponent<DriftPointController>() : nullptr;
    if (!drift) return nullptr;
    const DriftScoring& s = drift->scoring();
    return {{"totalDriftPoints", drift->totalDriftPoints},
            {"bestDrift", drift->bestDrift},
            {"longestDrift", drift->longestDrift},
            {"currentDriftPoints", drift->currentDriftPoints},
            {"slidesBanked", s.banked},
            {"slidesLost", s.lost}};
}

}  // namespace

nlohmann::json RaceResultState() {
    RaceManager* race = RaceManager::instance.get();
    // A drift race still running reports its live score alone, without rank or reward.
    if (race && race->_raceType == RaceType::Drift && !race->raceCompleted)
        return {{"drift", DriftState(*race)}};
    // A fail title counts as an end even while raceCompleted is false.
    if (!race || (!race->raceCompleted && race->title.empty())) return nullptr;
    const RaceResult& r = RaceResult::Of(race);
    return {
        {"finalRank", r.finalRank},
        {"rewardCredited", r.rewardCredited},
        {"finishedText", r.finishedText},
        {"failTitle", race->title},
        {"failReason", race->reason},
        {"drift", race->_raceType == RaceType::Drift ? DriftState(*race) : nlohmann::json(nullptr)},
    };
}

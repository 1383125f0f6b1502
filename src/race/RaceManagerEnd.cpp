// The race manager's ends: the player's finish, knock-outs, the elimination clock and the forced
// failure of the pause panel.
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "race/RaceManager.h"
#include "race/RaceSceneLinks.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "state/Texts.h"

namespace {

const char* const kPlayerTag = "Player";
const char* const kIgnoreCollisionLayer = "IgnoreCollision";
const char* const kKnockedOutAnim = "OneLegControlAnim";

// The texts group of a knock-out by race type: title, reason and message suffix.
const char* KnockoutTexts(RaceType type) {
    switch (type) {
        case RaceType::LapKnockout:
            return "race.knockout.";
        case RaceType::Elimination:
            return "race.elimination.";
        default:
            return "race.timeout.";
    }
}

void Info(const std::string& text, float seconds) {
    if (IRaceHud* hud = RaceSceneLinks::Hud()) hud->ShowRaceInfo(text, seconds, kv::Color::white);
}

}  // namespace

void RaceManager::EndRace(int rank) {
    StartCoroutine(EndRaceRoutine(rank));
    raceCompleted = true;
}

kv::Routine RaceManager::EndRaceRoutine(int rank) {
    const bool podium = rank <= kPodiumRanks;
    if (podium) StopAnims = true;
    co_await kv::WaitForSeconds{kEndRaceDelaySeconds};
    SwitchRaceState(podium ? RaceState::Complete : RaceState::KnockedOut);
}

void RaceManager::KnockoutRacer(Statistics* racer) {
    if (!racer) return;
    racer->knockedOut = true;
    const std::string texts = KnockoutTexts(_raceType);
    const std::string suffix = Texts::Get(texts + "suffix");
    const bool isPlayer = racer->gameObject()->CompareTag(kPlayerTag);
    if (isPlayer) {
        racer->AIMode();
        title = Texts::Get(texts + "title");
        reason = Texts::Get(texts + "reason");
        Info(Texts::Get("race.playerKnockedOutName") + suffix, kInfoSeconds);
        StopAnims = true;
        if (IRaceHud* hud = RaceSceneLinks::Hud()) hud->ChangeAnim(kKnockedOutAnim, 1.0f);
        Invoke(&RaceManager::AfterDelayFail, kFailDelaySeconds);
    }
    if (showRaceInfoMessages) Info(racer->racerDetails.racerName + suffix, kInfoSeconds);
    // A knocked-out opponent rides on (at its brake-zone speed) without touching the field, whether
    // or not messages are shown.
    if (!isPlayer) ChangeLayer(racer->gameObject(), kIgnoreCollisionLayer);
    if (RankManager::instance) RankManager::instance->RefreshRacerCount();
}

void RaceManager::AfterDelayFail() {
    SwitchRaceState(RaceState::KnockedOut);
    if (IRaceHud* hud = RaceSceneLinks::Hud()) hud->SetFailRace(title, reason);
}

Statistics* RaceManager::GetLastPlace() const {
    RankManager* ranks = RankManager::instance.get();
    if (!ranks) return nullptr;
    int last = ranks->currentRacers - 1;
    if (last < 0 || last >= static_cast<int>(ranks->racerRanks.size())) return nullptr;
    kv::GameObject* racer = ranks->racerRanks[static_cast<size_t>(last)].racer.get();
    return racer ? racer->GetComponent<Statistics>() : nullptr;
}

void RaceManager::CalculateEliminationTime() {
    if (!raceStarted || _raceState == RaceState::Complete) return;
    eliminationCounter -= kv::Time::deltaTime();
    if (eliminationCounter > 0.0f) return;
    eliminationCounter = eliminationTime;
    if (RankManager::instance && RankManager::instance->currentRacers >= 2) {
        RankManager::instance->RefreshRanks();
        KnockoutRacer(GetLastPlace());
    }
    AllOpponentsEliminated();
}

void RaceManager::AllOpponentsEliminated() {
    for (size_t i = 0; i < eliminationList.size();) {
        Statistics* record = eliminationList[i].get();
        if (!record || record->knockedOut)
            eliminationList.erase(eliminationList.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
        if (eliminationList.size() != 1) continue;
        Statistics* survivor = eliminationList.front().get();
        if (survivor && survivor->IsPlayer()) survivor->FinishRace();
    }
}

void RaceManager::MakeFaillForcily() {
    if (Statistics* player = PlayerStatistics()) player->CallForcerfail();
}

// The race manager's ends: the player's finish with its reward and unlocks, knock-outs with the
// fail hint, the elimination clock and the forced failure of the pause panel. Each end acts once
// per race: the first one decides the player's result.
#include "flow/SoundManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "race/CareerUnlock.h"
#include "race/DriftPointController.h"
#include "race/RaceEndLinks.h"
#include "race/RaceManager.h"
#include "race/RaceSceneLinks.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "state/Texts.h"
#include "vehicle/BikeAudioSource.h"
#include "vehicle/Motorbike_Controller.h"

namespace {

const char* const kPlayerTag = "Player";
const char* const kIgnoreCollisionLayer = "IgnoreCollision";
const char* const kKnockedOutAnim = "OneLegControlAnim";
const char* const kFailSound = "failsound";
const char* const kWinSound = "winSound";
const char* const kSelectionSound = "SelectionSound";

// The fail hint: filled over 0.5 s, held, drained from 1.5 s, gone at 2.0 s.
constexpr float kHintFillFrom = 0.1f, kHintFillTo = 1.0f, kHintFillSeconds = 0.5f;
constexpr float kHintDrainFrom = 0.92f, kHintDrainTo = 0.0f, kHintDrainDelay = 1.0f, kHintDrainSeconds = 0.5f;

// The rider's celebrations on a podium, each with its animation speed.
struct Celebration {
    const char* anim;
    float speed;
};
constexpr Celebration kCelebrations[] = {{"actA", 1.0f}, {"actB", 1.5f}, {"actC", 1.5f}};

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

void Play(const char* sound) {
    if (SoundManager* s = SoundManager::instance.get()) s->PlaySound(sound, true);
}

}  // namespace

void RaceManager::EndRace(int rank) {
    RaceResult& result = RaceResult::Of(this);
    // A finish after a forced failure (or the other way round) must not end the race twice.
    if (result.finalRank != 0) return;
    result.finalRank = rank;
    const bool podium = rank <= kPodiumRanks;
    result.finishedText = Texts::Get(podium ? "race.raceCompleted" : "race.raceLost");
    if (Statistics* player = PlayerStatistics())
        if (auto* drift = player->GetComponent<DriftPointController>()) drift->BankOnFinish();
    StartCoroutine(EndRaceRoutine(rank));
    raceCompleted = true;
    CalculateRaceRewards(rank);
    if (!podium) return;
    if (WinEffect) WinEffect->SetActive(true);
    // Written at the finish, before the results show: leaving now keeps the unlock.
    if (CareerUnlock::AdvanceOnPodium(CareerLink::CurrentMode(), CareerLink::CurrentLevel()))
        CareerLink::SetComingForMode();
}

void RaceManager::CalculateRaceRewards(int pos) {
    if (IRaceResults* results = RaceEndLinks::Results())
        results->SetRewardText(CareerLink::CurrentLevelReward(), pos);
}

kv::Routine RaceManager::EndRaceRoutine(int rank) {
    const bool podium = rank <= kPodiumRanks;
    if (IRaceResults* results = RaceEndLinks::Results()) {
        results->DisableRacePanelChildren();
        results->SetFinishedText(RaceResult::Of(this).finishedText);
    }
    if (!podium) {
        Play(kFailSound);
    } else {
        const Celebration& c = kCelebrations[kv::Random::Range(0, 3)];
        if (IRaceHud* hud = RaceSceneLinks::Hud()) hud->ChangeAnim(c.anim, c.speed);
        Play(kWinSound);
        StopAnims = true;
    }
    co_await kv::WaitForSeconds{kEndRaceDelaySeconds};
    if (Player_Bike && Player_Bike->engineAudioSource) Player_Bike->engineAudioSource->Play();
    Play(kSelectionSound);
    if (autoStartReplay) AutoStartReplay();
    SwitchRaceState(podium ? RaceState::Complete : RaceState::KnockedOut);
}

// The replay recorder comes with the replay viewer; until a race records, there is nothing to play.
void RaceManager::AutoStartReplay() {}

void RaceManager::KnockoutRacer(Statistics* racer) {
    if (!racer) return;
    const bool isPlayer = racer->gameObject()->CompareTag(kPlayerTag);
    // The player is knocked out once: a second call would queue a second fail panel.
    if (isPlayer && racer->knockedOut && !title.empty()) return;
    racer->knockedOut = true;
    const std::string texts = KnockoutTexts(_raceType);
    const std::string suffix = Texts::Get(texts + "suffix");
    if (isPlayer) KnockOutPlayer(*racer, texts, suffix);
    if (showRaceInfoMessages) Info(racer->racerDetails.racerName + suffix, kInfoSeconds);
    // A knocked-out opponent rides on (at its brake-zone speed) without touching the field, whether
    // or not messages are shown.
    if (!isPlayer) ChangeLayer(racer->gameObject(), kIgnoreCollisionLayer);
    if (RankManager::instance) RankManager::instance->RefreshRacerCount();
}

void RaceManager::KnockOutPlayer(Statistics& racer, const std::string& texts, const std::string& suffix) {
    racer.AIMode();
    title = Texts::Get(texts + "title");
    reason = Texts::Get(texts + "reason");
    RaceResult& result = RaceResult::Of(this);
    if (result.finalRank == 0) result.finalRank = racer.rank;
    Info(Texts::Get("race.playerKnockedOutName") + suffix, kInfoSeconds);
    StopAnims = true;
    if (IRaceHud* hud = RaceSceneLinks::Hud()) hud->ChangeAnim(kKnockedOutAnim, 1.0f);
    ShowFailHint();
    Invoke(&RaceManager::AfterDelayFail, kFailDelaySeconds);
}

// Each stage follows on its tween's completion, whatever value its last update delivered.
void RaceManager::ShowFailHint() {
    IRaceResults* results = RaceEndLinks::Results();
    if (!results) return;
    results->ShowFailHint(true);
    kv::Ref<RaceManager> self = this;
    auto drain = [self] {
        if (!self) return;
        kv::Tween::ValueTo(self->gameObject(), kHintDrainFrom, kHintDrainTo,
                           kv::TweenArgs()
                               .Time(kHintDrainSeconds)
                               .Delay(kHintDrainDelay)
                               .OnUpdate([self](float v) {
                                   if (self) self->ChangeVal(v);
                               })
                               .OnComplete([] {
                                   if (IRaceResults* r = RaceEndLinks::Results()) r->ShowFailHint(false);
                               }));
    };
    kv::Tween::ValueTo(gameObject(), kHintFillFrom, kHintFillTo,
                       kv::TweenArgs()
                           .Time(kHintFillSeconds)
                           .OnUpdate([self](float v) {
                               if (self) self->ChangeVal(v);
                           })
                           .OnComplete(drain));
}

void RaceManager::ChangeVal(float newValue) {
    if (IRaceResults* results = RaceEndLinks::Results()) results->SetFailHintFill(newValue);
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
    // Only a running race loses racers: not paused, not after the end, never during a replay.
    if (!raceStarted || _raceState != RaceState::Racing) return;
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
    // Once per race, and never over a result the race already has.
    if (raceCompleted || RaceResult::Of(this).finalRank != 0) return;
    if (Statistics* player = PlayerStatistics()) player->CallForcerfail();
}

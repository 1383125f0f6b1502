// The race manager's start: the "3", "2", "1", "GO!" countdown, the start itself and the autopilot
// that hands the player's bike to the computer rider at "GO!".
#include <string>

#include "flow/SoundManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "race/RaceManager.h"
#include "race/RaceSceneLinks.h"
#include "race/Statistics.h"
#include "state/Texts.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/OpponentControl.h"
#include "vehicle/PlayerControl.h"

namespace {

void SetCountDownText(const std::string& text) {
    if (RaceManager::instance) RaceManager::instance->countdownText = text;
    if (IRaceHud* hud = RaceSceneLinks::Hud()) hud->SetCountDownText(text);
}

void PlayDefault(kv::AudioClipPtr DefaultSounds::*which) {
    if (SoundManager* sound = SoundManager::instance.get())
        sound->PlayDefaultSound(sound->defaultSounds.*which);
}

}  // namespace

void RaceManager::StartCountdown(float delay) {
    StartCoroutine(Countdown(delay));
}

kv::Routine RaceManager::Countdown(float delay) {
    if (_raceType == RaceType::TimeTrial) co_return;
    // One countdown per race: a second request (the nitro pop-up's close after a reward, a resume)
    // would start the race twice.
    if (countdownBegun_) co_return;
    countdownBegun_ = true;
    SwitchRaceState(RaceState::Racing);
    if (IRaceCameras* cameras = RaceSceneLinks::Cameras()) cameras->ActivatePlayerCamera();
    StartEnigneSound = true;
    co_await kv::WaitForSeconds{delay};
    startCountdown = true;
    currentCountdownTime = countdownFrom + 1;
    while (startCountdown) {
        countdownTimer -= kv::Time::deltaTime();
        if (currentCountdownTime <= 0) {
            startCountdown = false;
            SetCountDownText(Texts::Get("race.go"));
            PlayDefault(&DefaultSounds::startRaceSound);
            StartRace();
            co_await kv::WaitForSeconds{kGoShownSeconds};
            break;
        }
        CountdownTick();
        co_await kv::NextFrame{};
    }
    SetCountDownText("");
    if (SoundManager::instance && SoundManager::instance->musicStart == MusicStart::BeforeCountdown)
        SoundManager::instance->StartMusic();
}

void RaceManager::CountdownTick() {
    if (countdownTimer >= kCountdownTickBelow) return;
    currentCountdownTime -= 1;
    countdownTimer = kCountdownTickSeconds;
    if (currentCountdownTime < 1) return;
    SetCountDownText(std::to_string(currentCountdownTime));
    PlayDefault(&DefaultSounds::countdownSound);
}

void RaceManager::StartRace() {
    if (raceStartedOnce_) return;
    raceStartedOnce_ = true;
    for (Statistics* record : kv::FindObjectsOfType<Statistics>()) {
        if (auto* bike = record->GetComponent<Motorbike_Controller>()) bike->controllable = true;
        if (_raceType == RaceType::Elimination) eliminationList.emplace_back(record);
    }
    if (SoundManager::instance && SoundManager::instance->musicStart == MusicStart::AfterCountdown)
        SoundManager::instance->StartMusic();
    raceStarted = true;
    if (autopilot) ApplyAutopilot();
}

// The computer rider takes the player's bike: the player's controls stand down and the bike's own
// rider (added when the template has none) rides from here.
void RaceManager::ApplyAutopilot() {
    Statistics* record = PlayerStatistics();
    if (!record || record->finishedRace) return;
    if (record->GetComponent<PlayerControl>()) {
        record->AIMode();
        return;
    }
    if (auto* ai = record->GetComponent<OpponentControl>())
        ai->SetEnabled(true);
    else
        record->gameObject()->AddComponent<OpponentControl>();
}

void RaceManager::SetAutopilot(bool on) {
    autopilot = on;
    RaceManager* race = instance.get();
    if (!race || !race->raceStarted) return;
    Statistics* record = race->PlayerStatistics();
    if (!record || record->finishedRace || record->knockedOut) return;
    if (on)
        race->ApplyAutopilot();
    else
        record->PlayerMode();
}

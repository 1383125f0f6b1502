/*
 * Starts a time trial in two steps, with no countdown between them. Start puts the race in its
 * racing state and gives the bike to the computer or the player; the first touch of the finish
 * line then runs a routine that starts the race and removes this component.
 */
#include "race/TimeTrialConfig.h"

#include "flow/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "race/RaceManager.h"
#include "race/RaceSceneLinks.h"
#include "race/Statistics.h"
#include "state/Texts.h"
#include "vehicle/Motorbike_Controller.h"

namespace {

// Writes the text to both the race manager and the HUD, and skips whichever is absent.
void CountdownText(const std::string& text) {
    if (RaceManager::instance) RaceManager::instance->countdownText = text;
    if (IRaceHud* hud = RaceSceneLinks::Hud()) hud->SetCountDownText(text);
}

}  // namespace

void TimeTrialConfig::Start() {
    RaceManager* race = RaceManager::instance;
    if (!race) return;
    race->SwitchRaceState(RaceState::Racing);
    if (IRaceCameras* cameras = RaceSceneLinks::Cameras()) cameras->ActivatePlayerCamera();
    auto* record = GetComponent<Statistics>();
    if (record && race->timeTrialAutoDrive) {
        record->AIMode();
        if (IRaceHud* hud = RaceSceneLinks::Hud())
            hud->ShowRaceInfo(Texts::Get("raceEnd.autoDrive"), kAutoDriveInfoSeconds, kv::Color::white);
    } else if (record) {
        record->PlayerMode();
    }
    if (auto* bike = GetComponent<Motorbike_Controller>()) bike->controllable = true;
}

void TimeTrialConfig::OnTriggerEnter(kv::Collider* other) {
    // The flag is never cleared, so further line hits before the component is destroyed cannot
    // start the race twice.
    if (!other || runningRoutine) return;
    kv::GameObject* go = other->gameObject();
    if (!go->CompareTag("FinishLine") && !go->CompareTag("Finish")) return;
    StartCoroutine(StartTimeTrial());
}

kv::Routine TimeTrialConfig::StartTimeTrial() {
    runningRoutine = true;
    CountdownText(Texts::Get("race.go"));
    if (SoundManager* sound = SoundManager::instance.get())
        sound->PlayDefaultSound(sound->defaultSounds.startRaceSound);
    if (RaceManager* race = RaceManager::instance) race->StartRace();
    // The race's own autopilot keeps the bike; otherwise the player takes it at the line.
    if (auto* record = GetComponent<Statistics>(); record && !RaceManager::autopilot) record->PlayerMode();
    // The component must outlive this wait, as the text is taken down afterwards; destroying it
    // comes last.
    co_await kv::WaitForSeconds{kGoShownSeconds};
    CountdownText("");
    kv::Destroy(this);
}

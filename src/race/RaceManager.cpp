/*
 * Sets up a race and serves it while it runs. Awake publishes the instance, the bike hooks and the
 * loaded preferences, so that Start can apply the race-type rules, prepare the route and spawn the
 * racers in that order. Afterwards state changes go through SwitchRaceState, which refreshes the
 * HUD, while respawns and freezes finish in coroutines run by this object. The "needhelp"
 * preference steers pausing, since help mode pauses on the grid with the clock running and resumes
 * into the countdown.
 */
#include "race/RaceManager.h"

#include <cmath>

#include "ads/AdmobManager.h"
#include "flow/SoundManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MeshRenderer.h"
#include "race/DataLoader.h"
#include "race/Levelmanager.h"
#include "race/ProgressTracker.h"
#include "race/RaceSceneLinks.h"
#include "race/RaceStateJson.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "state/PrefKeys.h"
#include "vehicle/BikeRaceLink.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/OpponentControl.h"
#include "vehicle/PlayerControl.h"

kv::Ref<RaceManager> RaceManager::instance;
bool RaceManager::StopAnims = false;
bool RaceManager::autopilot = false;

namespace {

const char* const kPlayerTag = "Player";
const char* const kIgnoreCollisionLayer = "IgnoreCollision";
const char* const kDefaultLayer = "Default";
const char* const kGhostName = "Ghost";
const char* const kGhostTag = "Untagged";
const char* const kGhostShaderName = "Transparent/Diffuse";

}  // namespace

const char* RaceStateName(RaceState state) {
    switch (state) {
        case RaceState::StartingGrid:
            return "StartingGrid";
        case RaceState::Racing:
            return "Racing";
        case RaceState::Paused:
            return "Paused";
        case RaceState::Complete:
            return "Complete";
        case RaceState::KnockedOut:
            return "KnockedOut";
        case RaceState::Replay:
            return "Replay";
    }
    return "";
}

void RaceManager::Awake() {
    instance = this;
    InstallLinks();
    RegisterRaceStateSection();
    if (!loadRacePreferences) return;
    // The loader sits beside the race manager; without one the scene's values stay.
    DataLoader* loader = GetComponent<DataLoader>();
    // Falls back to a loader elsewhere in the scene. Loading happens in Awake because the rules
    // applied in Start build on these values.
    if (!loader) loader = kv::FindObjectOfType<DataLoader>();
    if (loader) loader->LoadInto(*this);
}

void RaceManager::OnDestroy() {
    // Clears the slot only if it still points here, so a manager that has already taken over stays
    // registered.
    if (instance.get() == this) instance = nullptr;
}

// The hooks through which the bikes (below the race) reach it. Each one reads the live race manager
// when it runs, so a hook outliving its scene reads as "no race". The riders' hooks are installed by
// the race scene's controls builder.
void RaceManager::InstallLinks() {
    BikeRaceLink::engineSoundStarted = [] { return instance && instance->StartEnigneSound; };
    BikeRaceLink::racing = [] { return instance && instance->_raceState == RaceState::Racing; };
    BikeRaceLink::isRacer = [](const kv::GameObject& root) {
        return root.GetComponent<Statistics>() != nullptr;
    };
}

void RaceManager::Start() {
    StopAnims = false;
    SelectedBikeNum = kv::PlayerPrefs::GetInt(Keys::kMVehicleIndex, 0);
    // The rules may change totalRacers and totalLaps, so they come before spawning.
    ApplyRaceTypeRules();
    ConfigureNodes();
    SpawnRacers();
}

void RaceManager::ApplyRaceTypeRules() {
    switch (_raceType) {
        case RaceType::Circuit:
            timerType = TimerType::CountUp;
            break;
        case RaceType::LapKnockout:
            // Needs at least two racers, and the laps are one fewer than the racers: 4 racers ride
            // 3 laps, and a lone racer is raised to 2 with 1 lap.
            if (totalRacers <= 1) totalRacers = 2;
            totalLaps = totalRacers - 1;
            timerType = TimerType::CountUp;
            break;
        case RaceType::TimeTrial:
            enableReplay = false;
            showStartingGrid = false;
            totalRacers = 1;
            timerType = TimerType::CountUp;
            if (SoundManager::instance && SoundManager::instance->musicStart == MusicStart::BeforeCountdown)
                SoundManager::instance->musicStart = MusicStart::AfterCountdown;
            break;
        // Keeps whatever timer type was configured.
        case RaceType::SpeedTrap:
            break;
        case RaceType::Checkpoints:
            timerType = TimerType::CountDown;
            break;
        case RaceType::Elimination:
            if (totalRacers <= 1) totalRacers = 2;
            timerType = TimerType::CountDown;
            // Starts the counter full before Update begins calling CalculateEliminationTime.
            eliminationCounter = eliminationTime;
            break;
        case RaceType::Drift:
            totalRacers = 1;
            showStartingGrid = false;
            timerType = timeLimit ? TimerType::CountDown : TimerType::CountUp;
            break;
    }
}

WaypointCircuit* RaceManager::Circuit() const {
    return pathContainer ? pathContainer->GetComponent<WaypointCircuit>() : nullptr;
}

// Turns each node towards the next, the last one towards the first: with 4 nodes, index 3 looks at
// (3 + 1) % 4 = 0. RespawnRacer copies a node's rotation, so this is what points a respawned bike
// along the route.
void RaceManager::ConfigureNodes() {
    std::vector<kv::GameObject*> nodes = DescendantsDepthFirst(pathContainer.get());
    for (size_t i = 0; i < nodes.size(); ++i) {
        kv::GameObject* next = nodes[(i + 1) % nodes.size()];
        // A single node is its own successor and has no direction to face, so it keeps its
        // rotation.
        if (next != nodes[i]) nodes[i]->transform()->LookAt(next->transform()->position());
    }
    // Reset before the early return, so a race without a path reports 0 and not an old length.
    raceDistance = 0.0f;
    if (!pathContainer) return;
    WaypointCircuit* circuit = Circuit();
    if (!circuit) circuit = pathContainer->AddComponent<WaypointCircuit>();
    // The waypoints are refreshed before Length is read, as the circuit may have just been added.
    circuit->RefreshWaypoints();
    raceDistance = circuit->Length;
}

// Limits val to 1..otherVal: (7, 4) gives 4 and (0, 4) gives 1. The upper limit is tested first,
// so (5, 0) gives 0.
int RaceManager::SetValue(int val, int otherVal) {
    if (val > otherVal) return otherVal;
    if (val <= 0) return 1;
    return val;
}

std::string RaceManager::ReplaceString(std::string stringValue, const std::string& toRemove) {
    // An empty search text matches at every position without erasing anything, so the loop below
    // would not end.
    if (toRemove.empty()) return stringValue;
    // The search resumes where the text was cut, so a match formed across the cut is kept:
    // removing "ab" from "aabb" leaves "ab".
    for (size_t at = stringValue.find(toRemove); at != std::string::npos; at = stringValue.find(toRemove, at))
        stringValue.erase(at, toRemove.size());
    return stringValue;
}

void RaceManager::Update() {
    if (_raceType == RaceType::Elimination) CalculateEliminationTime();
}

void RaceManager::SwitchRaceState(RaceState state) {
    // The state is set first because the HUD refresh should see the new one.
    _raceState = state;
    if (IRaceHud* hud = RaceSceneLinks::Hud()) hud->UpdateUIPanels();
}

void RaceManager::AutoComplete() {
    SwitchRaceState(RaceState::Complete);
}

// Gives minutes, seconds and hundredths, cut off and not rounded: 75.5 becomes 1, 75 % 60 = 15 and
// 7550 % 100 = 50, so "01:15:50". Minutes above 99 simply take more digits.
std::string RaceManager::FormatTime(float time) {
    int minutes = static_cast<int>(std::floor(time / 60.0f));
    int seconds = static_cast<int>(time) % 60;
    int hundredths = static_cast<int>(time * 100.0f) % 100;
    // The digit arithmetic below works only for values from 0 to 99, so negative times take the
    // general formatter.
    if (minutes < 0 || seconds < 0 || hundredths < 0)
        return kv::Format("{0:00}:{1:00}:{2:00}", minutes, seconds, hundredths);
    // Every racer's two clocks are formatted every frame: the common case skips the general formatter.
    std::string text = minutes < 10 ? "0" + std::to_string(minutes) : std::to_string(minutes);
    const char digits[] = {
        ':', static_cast<char>('0' + seconds / 10),    static_cast<char>('0' + seconds % 10),
        ':', static_cast<char>('0' + hundredths / 10), static_cast<char>('0' + hundredths % 10)};
    text.append(digits, sizeof digits);
    return text;
}

Statistics* RaceManager::PlayerStatistics() const {
    return mainplayer ? mainplayer->GetComponent<Statistics>() : nullptr;
}

// ---- pause ----

void RaceManager::PauseRace() {
    // An unset preference reads as 0, which is not kNeedHelpNone (-1), so it does not block a
    // pause on the grid.
    const int needhelp = kv::PlayerPrefs::GetInt(Keys::kNeedHelp, 0);
    if ((raceCompleted || _raceState == RaceState::StartingGrid) && needhelp == kNeedHelpNone) return;
    // Only a running race (or the help-mode grid) pauses: after a knock-out, on the results or in a
    // replay the panel would hide the screen the player is on and stop the clock for good.
    bool helpGrid = _raceState == RaceState::StartingGrid && needhelp != kNeedHelpNone;
    if (_raceState != RaceState::Racing && _raceState != RaceState::Paused && !helpGrid) return;
    // The same call toggles: a paused race resumes, and the other states let through here enter
    // the pause.
    if (_raceState == RaceState::Paused)
        ResumeFromPause();
    else
        EnterPause();
}

void RaceManager::ResumeFromPause() {
    SwitchRaceState(RaceState::Racing);
    kv::Time::SetTimeScale(1.0f);
    if (SoundManager::instance) SoundManager::instance->SetVolume();
    IPausePanel* panel = RaceSceneLinks::PausePanel();
    if (panel) panel->ShowPausePage(false);
    // An ordinary resume ends here. In help mode the race has yet to begin, so the hint and the
    // countdown follow.
    if (kv::PlayerPrefs::GetInt(Keys::kNeedHelp, 0) != kNeedHelpMode) return;
    if (Levelmanager::mee && Levelmanager::mee->AccelrateHelp)
        Levelmanager::mee->AccelrateHelp->SetActive(true);
    StartCountdown(kHelpResumeCountdownDelay);
    // Clears the help mode, so later pauses are ordinary ones that stop the clock.
    kv::PlayerPrefs::SetInt(Keys::kNeedHelp, kNeedHelpNone);
}

void RaceManager::EnterPause() {
    if (AdmobManager::instance) AdmobManager::instance->ShowInterstitial();
    SwitchRaceState(RaceState::Paused);
    IPausePanel* panel = RaceSceneLinks::PausePanel();
    // Help mode swaps the help objects and leaves the time scale alone; an ordinary pause stops
    // scaled time.
    if (kv::PlayerPrefs::GetInt(Keys::kNeedHelp, 0) == kNeedHelpMode) {
        if (panel) panel->ShowHelpObj1(false);
        if (panel) panel->ShowHelpObj2(true);
    } else {
        kv::Time::SetTimeScale(0.0f);
    }
    if (panel) panel->ShowPausePage(true);
    if (panel) panel->CheckToggle();
    kv::AudioListener::SetVolume(0.0f);
}

// ---- services ----

void RaceManager::RespawnRacer(kv::GameObject* racer, kv::GameObject* node, float ignoreCollisionTime) {
    if (!raceStarted || !racer || !node) return;
    auto* record = racer->GetComponent<Statistics>();
    // For the node the racer passed last, its record chooses the actual respawn node; another node
    // is used as given.
    if (record && node == record->lastPassedNode.get()) node = record->RespawnNode();
    kv::Transform* t = racer->transform();
    t->SetRotation(kv::Quaternion::LookRotation(t->forward(), kv::Vector3::up));
    if (auto* body = racer->GetComponent<kv::Rigidbody>()) {
        // Without this the bike would carry its old speed and spin into the new place.
        body->SetVelocity(kv::Vector3::zero);
        body->SetAngularVelocity(kv::Vector3::zero);
    }
    t->SetPositionAndRotation(node->transform()->position() + kv::Vector3::up * kRespawnHeight,
                              node->transform()->rotation());
    // The progress follows the racer to the node, so its position and its line ahead are right again.
    auto* tracker = racer->GetComponent<ProgressTracker>();
    // The -1 stands for no usable distance. It also protects the next line, where record is read
    // only after distance >= 0 has shown that it exists.
    float distance = record ? record->RouteDistanceOf(node) : -1.0f;
    // A knocked-out racer keeps the progress it had, since its completion is frozen.
    if (tracker && distance >= 0.0f && !record->knockedOut) tracker->ResetProgress(distance);
    // An opponent stops colliding until RespawnRoutine restores its layer; the player's layer is
    // not changed here.
    if (!racer->CompareTag(kPlayerTag)) ChangeLayer(racer, kIgnoreCollisionLayer);
    StartCoroutine(RespawnRoutine(racer, ignoreCollisionTime));
}

kv::Routine RaceManager::RespawnRoutine(kv::Ref<kv::GameObject> racer, float ignoreCollisionTime) {
    co_await kv::WaitForSeconds{ignoreCollisionTime};
    // The racer may have been destroyed during the wait.
    if (!racer) co_return;
    // A knocked-out opponent rides on through the field without touching it.
    auto* record = racer->GetComponent<Statistics>();
    bool ghostly = record && record->knockedOut && !racer->CompareTag(kPlayerTag);
    ChangeLayer(racer.get(), ghostly ? kIgnoreCollisionLayer : kDefaultLayer);
}

void RaceManager::ChangeLayer(kv::GameObject* racer, const std::string& LayerName) {
    if (!racer) return;
    int layer = kv::Physics::NameToLayer(LayerName);
    // An unknown layer name leaves all parts on their present layers.
    if (layer < 0) {
        kv::Log::Warning("RaceManager: no collision layer named " + LayerName);
        return;
    }
    for (kv::GameObject* part : DescendantsDepthFirst(racer)) part->layer = layer;
}

// Takes control away from a racer. Each component is optional, so this serves the player, an
// opponent and the ghost alike. Setting finishedRace also makes ProgressTracker report 100
// percent.
void RaceManager::DisableRacerInput(kv::GameObject* racer) {
    if (!racer) return;
    if (auto* input = racer->GetComponent<PlayerControl>()) input->SetEnabled(false);
    if (auto* ai = racer->GetComponent<OpponentControl>()) ai->SetEnabled(false);
    if (auto* record = racer->GetComponent<Statistics>()) record->finishedRace = true;
    if (auto* bike = racer->GetComponent<Motorbike_Controller>()) bike->SetEnabled(false);
    StartCoroutine(FreezeRoutine(racer));
}

// The body turns kinematic after 1 second and is released 2 seconds later, 3 seconds after the
// call.
kv::Routine RaceManager::FreezeRoutine(kv::Ref<kv::GameObject> racer) {
    co_await kv::WaitForSeconds{kFreezeAfterSeconds};
    kv::Rigidbody* body = racer ? racer->GetComponent<kv::Rigidbody>() : nullptr;
    if (!body) co_return;
    body->SetIsKinematic(true);
    co_await kv::WaitForSeconds{kFrozenSeconds};
    // Looked up again because the racer or its body may have gone during the second wait.
    body = racer ? racer->GetComponent<kv::Rigidbody>() : nullptr;
    if (body) body->SetIsKinematic(false);
}

void RaceManager::CreateGhostVehicle(kv::GameObject* racer) {
    if (!racer) return;
    // Only one ghost exists at a time, so the previous one goes first.
    if (activeGhostCar) kv::Destroy(activeGhostCar.get());
    kv::GameObject* ghost = kv::Instantiate(racer, kv::Vector3::zero, kv::Quaternion::identity);
    ghost->name = kGhostName;
    // The copy would otherwise keep the racer's tag and pass for the player in tag checks.
    ghost->tag = kGhostTag;
    activeGhostCar = ghost;
    ChangeLayer(ghost, kIgnoreCollisionLayer);
    const kv::Shader* shader = ghostShader ? ghostShader : kv::Shader::Find(kGhostShaderName);
    for (kv::MeshRenderer* renderer : ghost->GetComponentsInChildren<kv::MeshRenderer>(true)) {
        if (useGhostMaterial && ghostMaterial) {
            // Fills every material slot with the same ghost material, keeping the number of slots.
            renderer->SetSharedMaterials(std::vector<std::shared_ptr<kv::Material>>(
                renderer->sharedMaterials().size(), ghostMaterial));
            continue;
        }
        for (const std::shared_ptr<kv::Material>& material : renderer->materials()) {
            // If no shader was found the material keeps its own, and only the alpha changes.
            if (shader) material->SetShader(shader);
            kv::Color c = material->color();
            c.a = ghostAlpha;
            material->SetColor(c);
        }
    }
    // The clone brings the racer's control components along, so they are switched off to keep it
    // from riding by itself.
    DisableRacerInput(ghost);
}

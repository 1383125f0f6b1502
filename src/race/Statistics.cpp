/*
 * Runs one racer's race from its frame updates and trigger hits. Each update advances along the
 * path nodes, runs the clocks, then tests for wrong-way riding and a fall; the fall test comes
 * last because it uses the node and the wrong-way flag set before it. Reaching the last path node
 * arms the finish line, and crossing it then starts a new lap, which stores the lap time, clears
 * the per-lap marks and may finish the race or knock out the last racer. The race manager supplies
 * the rules and carries out respawns, knock-outs and the end of the race.
 */
#include "race/Statistics.h"

#include <cmath>

#include "flow/SoundManager.h"
#include "platform/core/Format.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "race/RaceManager.h"
#include "race/RaceSceneLinks.h"
#include "race/RankManager.h"
#include "race/WaypointCircuit.h"
#include "state/PrefKeys.h"
#include "state/Texts.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/OpponentControl.h"
#include "vehicle/PlayerControl.h"

namespace {

const char* const kPlayerTag = "Player";
const char* const kNewLapSound = "failsound";

}  // namespace

bool Statistics::IsPlayer() const {
    return gameObject() && gameObject()->CompareTag(kPlayerTag);
}

void Statistics::Start() {
    // Without a race manager there are no rules to follow, so the record switches itself off and
    // its path stays unset.
    if (!RaceManager::instance) {
        SetEnabled(false);
        return;
    }
    FindPath();
    FindCheckpoints();
    Initialize();
}

// The depth-first order of the container's nodes becomes the route order. passednodes runs
// parallel to path and must keep the same size, since GetPath indexes both with one number.
void Statistics::FindPath() {
    RaceManager* race = RaceManager::instance.get();
    if (!race || !race->pathContainer) return;
    path.clear();
    for (kv::GameObject* node : DescendantsDepthFirst(race->pathContainer.get())) path.emplace_back(node);
    passednodes.assign(path.size(), false);
    // The first node stands in until one is reached, so an early respawn already has a place to
    // go.
    lastPassedNode = path.empty() ? nullptr : path.front();
}

// Only gates that matter in this race type are listed, so in the other types the list stays empty
// and OnTriggerEnter registers no gate.
void Statistics::FindCheckpoints() {
    RaceManager* race = RaceManager::instance.get();
    checkpoints.clear();
    if (race && race->checkpointContainer) {
        for (kv::GameObject* node : DescendantsDepthFirst(race->checkpointContainer.get())) {
            auto* gate = node->GetComponent<Checkpoint>();
            if (!gate) continue;
            bool trap =
                race->_raceType == RaceType::SpeedTrap && gate->checkpointType == CheckpointType::Speedtrap;
            bool timed = race->_raceType == RaceType::Checkpoints &&
                         gate->checkpointType == CheckpointType::TimeCheckpoint;
            if (trap || timed) checkpoints.emplace_back(node);
        }
    }
    passedcheckpoints.assign(checkpoints.size(), false);
}

// The lap clock starts at the time allowed in the timed race types and at 0 in the rest.
// CalculateRaceTimes decides by timerType, not by race type, whether it then runs up or down.
void Statistics::Initialize() {
    RaceManager* race = RaceManager::instance.get();
    lap = 1;
    lapTimeCounter = 0.0f;
    if (!race) return;
    if (race->_raceType == RaceType::Checkpoints) lapTimeCounter = race->initialCheckpointTime;
    if (race->_raceType == RaceType::Elimination) lapTimeCounter = race->eliminationTime;
    if (race->_raceType == RaceType::Drift && race->timeLimit) lapTimeCounter = race->driftTimeLimit;
    infiniteLaps = race->_raceType == RaceType::TimeTrial;
}

void Statistics::Update() {
    if (!RaceManager::instance) return;
    GetPath();
    CalculateRaceTimes();
    CheckForWrongway();
    CheckForRespawn();
}

// Tests only the next expected node, so nodes are marked in route order and at most one per
// update. The distance is measured from the tracker point when there is one, otherwise from the
// bike itself.
void Statistics::GetPath() {
    if (path.empty()) return;
    const int count = static_cast<int>(path.size());
    if (currentNodeNumber < 0 || currentNodeNumber >= count) currentNodeNumber = 0;
    const int n = currentNodeNumber;
    kv::Vector3 from = target ? target->position() : transform()->position();
    kv::GameObject* node = path[static_cast<size_t>(n)].get();
    if (node && kv::Vector3::Distance(from, node->transform()->position()) <= registerDistance) {
        currentNodeNumber = n + 1;
        passednodes[static_cast<size_t>(n)] = true;
        // This holds the node before the one just reached: on a path of 10, reaching node 4 stores
        // node 3, and reaching node 0 stores node 9.
        lastPassedNode = path[static_cast<size_t>(n == 0 ? count - 1 : n - 1)];
    }
    // Nodes are marked in order, so the last mark alone tells that the lap's route is done. It
    // stays set until NewLap clears the marks, even after the node number has wrapped to 0.
    passedAllNodes = passednodes.back();
    if (currentNodeNumber >= count) currentNodeNumber = 0;
}

// The clocks stand still before the start and after a finish or knock-out, but the texts are
// formatted on each call, so the HUD strings are filled from the first update.
void Statistics::CalculateRaceTimes() {
    RaceManager* race = RaceManager::instance.get();
    if (race && race->raceStarted && !knockedOut && !finishedRace) {
        const float dt = kv::Time::deltaTime();
        if (race->timerType == TimerType::CountUp) {
            lapTimeCounter += dt;
        } else {
            // A count-down clock stops at 0: it never shows a negative time.
            lapTimeCounter = std::max(0.0f, lapTimeCounter - dt);
            if (lapTimeCounter <= 0.0f) {
                if (race->_raceType == RaceType::Checkpoints) {
                    // Set before the call, so the test above keeps later updates from knocking the
                    // racer out again.
                    knockedOut = true;
                    race->KnockoutRacer(this);
                } else if (race->_raceType == RaceType::Drift && !knockedOut && !finishedRace) {
                    FinishRace();
                }
            }
        }
        totalTimeCounter += dt;
    }
    currentLapTime = RaceManager::FormatTime(lapTimeCounter);
    totalRaceTime = RaceManager::FormatTime(totalTimeCounter);
}

void Statistics::CheckForWrongway() {
    // Reads the timer as the previous update left it, so the flag follows one update after the
    // second is full, and drops one update after the bike turns round.
    goingWrongway = wrongwayTimer >= kWrongwaySignSeconds;
    if (!target) return;
    // The raw yaw difference is not wrapped; the upper limit takes care of the jump at 360. Yaws
    // of 10 and 350 differ by 340, which is above 230 and so not wrong-way, though the headings
    // are only 20 degrees apart.
    float diff = std::fabs(target->eulerAngles().y - transform()->eulerAngles().y);
    auto* body = GetComponent<kv::Rigidbody>();
    float speed = body ? body->velocity().magnitude() : 0.0f;
    if (diff >= kWrongwayMinDegrees && diff <= kWrongwayMaxDegrees && speed >= kWrongwayMinSpeed)
        wrongwayTimer += kv::Time::deltaTime();
    else
        wrongwayTimer = 0.0f;
}

void Statistics::CheckForRespawn() {
    if (finishedRace && knockedOut) return;
    RaceManager* race = RaceManager::instance.get();
    // A bike that dropped through the track or over its edge falls for good: back at once.
    if (race && lastPassedNode &&
        transform()->position().y < lastPassedNode->transform()->position().y - kOutOfWorldDrop) {
        race->RespawnRacer(gameObject(), lastPassedNode.get(), kRespawnIgnoreCollisionSeconds);
        reviveTimer = 0.0f;
        return;
    }
    float roll = transform()->localEulerAngles().z;
    // Relies on angles running from 0 to 360: a lean of 30 degrees to one side reads 30 and to the
    // other 330, both outside the fallen range, while a bike on its side reads about 90 or 270.
    bool fallen = roll > kFallenRollMin && roll < kFallenRollMax;
    // Wrong-way riding then shares the fall timer, so the respawn comes about 6 seconds after
    // turning: 1 for the flag and 5 for the timer.
    if (race && race->forceWrongwayRespawn && goingWrongway) fallen = true;
    if (!fallen) {
        reviveTimer = 0.0f;
        return;
    }
    reviveTimer += kv::Time::deltaTime();
    if (reviveTimer >= kReviveSeconds) {
        if (race) race->RespawnRacer(gameObject(), lastPassedNode.get(), kRespawnIgnoreCollisionSeconds);
        reviveTimer = 0.0f;
    }
}

kv::GameObject* Statistics::RespawnNode() const {
    if (path.empty() || !lastPassedNode) return lastPassedNode.get();
    // After the last of 10 nodes is reached, lastPassedNode is still node 8; passedAllNodes makes
    // the answer node 9. The same answer holds while nodes of the next lap are counted before the
    // line is crossed.
    if (passedAllNodes && lastPassedNode.get() != path.back().get()) return path.back().get();
    return lastPassedNode.get();
}

// Also gives -1 for a node that is not on the path or has no entry in the circuit's distances,
// which must follow the same order as path. On lap 3 of a 1000 unit route, a node at 250 gives 2 *
// 1000 + 250 = 2250.
float Statistics::RouteDistanceOf(const kv::GameObject* node) const {
    RaceManager* race = RaceManager::instance.get();
    WaypointCircuit* circuit = race ? race->Circuit() : nullptr;
    if (!circuit || !node || path.empty()) return -1.0f;
    const int count = static_cast<int>(path.size());
    int k = 0;
    while (k < count && path[static_cast<size_t>(k)].get() != node) ++k;
    if (k >= count || k >= static_cast<int>(circuit->distances.size())) return -1.0f;
    float laps = static_cast<float>(lap - 1);
    // The last node not yet passed on this lap was passed at the end of the previous one.
    if (k == count - 1 && !passednodes[static_cast<size_t>(k)]) laps -= 1.0f;
    return laps * circuit->Length + circuit->distances[static_cast<size_t>(k)];
}

void Statistics::OnTriggerEnter(kv::Collider* other) {
    if (!other) return;
    kv::GameObject* hit = other->gameObject();
    // The line counts only once the last node is reached, so riding back and forth over it gains
    // no laps. It is handled before the gates because NewLap clears their marks: a gate on the
    // same object then counts for the new lap.
    if ((hit->CompareTag("FinishLine") || hit->CompareTag("Finish")) && passedAllNodes) NewLap();
    auto* gate = hit->GetComponent<Checkpoint>();
    if (!gate) return;
    for (size_t i = 0; i < checkpoints.size(); ++i) {
        // A gate counts once a lap, however often it is entered.
        if (checkpoints[i].get() != hit || passedcheckpoints[i]) continue;
        passedcheckpoints[i] = true;
        RegisterCheckpoint(gate->checkpointType, gate->timeToAdd);
    }
}

void Statistics::NewLap() {
    RaceManager* race = RaceManager::instance.get();
    if (finishedRace || knockedOut || !race) return;
    prevLapTime = currentLapTime;
    // The lap time is kept before the clock is reset below, and CheckForBestTime needs it in
    // prevLapCounter.
    prevLapCounter = lapTimeCounter;
    CheckForBestTime();
    passednodes.assign(passednodes.size(), false);
    passedcheckpoints.assign(passedcheckpoints.size(), false);
    // Cleared now, not at the next frame's node check: a second trigger entry in the same physics
    // step (two colliders, or both finish tags) must not count the lap again.
    passedAllNodes = false;
    lap += 1;
    if (IsPlayer() && SoundManager::instance) SoundManager::instance->PlaySound(kNewLapSound, true);
    if (!infiniteLaps) {
        if (lap == race->totalLaps && race->showRaceInfoMessages && IsPlayer())
            ShowInfo(Texts::Get("race.finalLap"), kInfoSeconds);
        // lap is the lap now being ridden, so with 3 laps in total the race ends when it becomes
        // 4.
        if (lap > race->totalLaps && !knockedOut && !finishedRace) FinishRace();
    }
    // A count-down clock runs on across laps, as it holds the time left for the race.
    if (race->timerType != TimerType::CountDown) lapTimeCounter = 0.0f;
    if (race->_raceType == RaceType::LapKnockout && RankManager::instance) {
        RankManager::instance->RefreshRanks();
        // The last racer goes out when the one just ahead of it completes a lap: with 4 racers
        // left, that is the racer ranked 3. The ranks are refreshed first because the half-second
        // ones may be stale.
        if (rank == RankManager::instance->currentRacers - 1) {
            if (Statistics* last = race->GetLastPlace()) race->KnockoutRacer(last);
        }
    }
}

// Expects NewLap to have copied the lap time already, so prevLapCounter and lapTimeCounter are
// equal here. bestLapCounter covers this race only; the stored best time is compared separately.
void Statistics::CheckForBestTime() {
    RaceManager* race = RaceManager::instance.get();
    // A count-down clock holds the time left, not the lap's time: it makes no best lap.
    if (!race || race->timerType != TimerType::CountUp || !(lapTimeCounter > 0.0f)) return;
    if (bestLapCounter == 0.0f) {
        bestLapCounter = lapTimeCounter;
        bestLapTime = RaceManager::FormatTime(bestLapCounter);
    } else if (prevLapCounter < bestLapCounter) {
        bestLapCounter = prevLapCounter;
        bestLapTime = RaceManager::FormatTime(bestLapCounter);
    }
    if (IsPlayer()) SaveBestTime();
}

// Keeps two values per scene: a text to show and a number to compare. After a first save the
// stored number equals the lap time, so the second test fails and the message is not shown twice.
void Statistics::SaveBestTime() {
    RaceManager* race = RaceManager::instance.get();
    const std::string scene = kv::SceneManager::ActiveSceneName();
    const std::string textKey = Keys::BestTime(scene), floatKey = Keys::BestTimeFloat(scene);
    bool announce = race && race->showRaceInfoMessages;
    if (!kv::PlayerPrefs::HasKey(floatKey)) {
        kv::PlayerPrefs::SetString(textKey, RaceManager::FormatTime(lapTimeCounter));
        kv::PlayerPrefs::SetFloat(floatKey, std::fabs(lapTimeCounter));
        if (announce) ShowInfo(Texts::Get("race.newBestTime"), kInfoSeconds);
    }
    if (kv::PlayerPrefs::GetFloat(floatKey) > lapTimeCounter) {
        kv::PlayerPrefs::SetString(textKey, RaceManager::FormatTime(lapTimeCounter));
        kv::PlayerPrefs::SetFloat(floatKey, lapTimeCounter);
        if (announce) ShowInfo(Texts::Get("race.newBestTime"), kInfoSeconds);
    }
}

void Statistics::RegisterCheckpoint(CheckpointType type, float timeAdd) {
    RaceManager* race = RaceManager::instance.get();
    if (finishedRace || knockedOut || !race) return;
    SoundManager* sound = SoundManager::instance.get();
    if (type == CheckpointType::TimeCheckpoint) {
        checkpoint += 1;
        // Computer riders get the time too; only the sound and the message are kept for the
        // player.
        lapTimeCounter += timeAdd;
        if (!IsPlayer()) return;
        if (sound) sound->PlayDefaultSound(sound->defaultSounds.checkpointSound);
        if (race->showRaceInfoMessages)
            ShowInfo(Texts::Get("race.timeBonus") + RaceManager::FormatTime(timeAdd), kCheckpointInfoSeconds);
        return;
    }
    if (race->_raceType != RaceType::SpeedTrap) return;
    auto* bike = GetComponent<Motorbike_Controller>();
    float speed = bike ? bike->currentSpeed : 0.0f;
    // The sum is what the rank keeper sorts by in a speed-trap race: traps passed at 120 and 95
    // give 215. A racer without a bike component adds 0.
    speedRecord += speed;
    if (!IsPlayer()) return;
    if (sound) sound->PlayDefaultSound(sound->defaultSounds.speedTrapSound);
    if (race->showRaceInfoMessages)
        ShowInfo(
            Texts::Get("race.speedTrapPrefix") + kv::FormatGeneral(speed) + Texts::Get("race.speedTrapUnit"),
            kCheckpointInfoSeconds);
}

void Statistics::FinishRace() {
    if (finishedRace) return;
    // Set before the calls below, so a further call while the race is being ended returns at once.
    finishedRace = true;
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    if (IsPlayer()) {
        // The rank keeper hands out positions every half second: take a fresh one for the finish.
        if (!forcedFail_ && RankManager::instance) RankManager::instance->RefreshRanks();
        race->EndRace(rank);
    }
    if (race->continueAfterFinish && IsPlayer())
        AIMode();
    else
        race->DisableRacerInput(gameObject());
}

// Does nothing on a racer without player controls. A computer rider component left from an earlier
// switch is enabled again, so a second one is never added here.
void Statistics::AIMode() {
    auto* player = GetComponent<PlayerControl>();
    if (!player) return;
    player->SetEnabled(false);
    if (auto* ai = GetComponent<OpponentControl>())
        ai->SetEnabled(true);
    else
        gameObject()->AddComponent<OpponentControl>();
}

// Does nothing unless a computer rider component exists, so a bike that was never handed over
// keeps its controls as they are.
void Statistics::PlayerMode() {
    auto* ai = GetComponent<OpponentControl>();
    if (!ai) return;
    ai->SetEnabled(false);
    if (auto* player = GetComponent<PlayerControl>())
        player->SetEnabled(true);
    else
        gameObject()->AddComponent<PlayerControl>();
}

void Statistics::StopBike() {
    if (RaceManager::instance) RaceManager::instance->DisableRacerInput(gameObject());
}

void Statistics::CallForcerfail() {
    // Cleared so that FinishRace does not return early for a racer that had already finished.
    finishedRace = false;
    rank = kForcedFailRank;
    forcedFail_ = true;
    FinishRace();
}

void Statistics::ShowInfo(const std::string& text, float seconds) const {
    if (IRaceHud* hud = RaceSceneLinks::Hud()) hud->ShowRaceInfo(text, seconds, kv::Color::white);
}

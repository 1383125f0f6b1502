/*
 * Each physics step first checks the race and then, depending on replayState, either appends one
 * sample per racer or writes one stored sample back into the racers. Both directions go through
 * the slots in racers: recording fills a slot's track from its object, controller and chassis, and
 * playback sends the same values the other way. CurrentFrame is shared by the viewer's controls
 * and the playback step, which moves it by PlaybackSpeed before reading. Slots must be filled by
 * GetRacersAndStartRecording before recording gives anything to view, and ViewReplay must run
 * before ExitReplay has an effect.
 */
#include "camera/ReplayManager.h"

#include <algorithm>

#include "camera/CameraManager.h"
#include "camera/GhostVehicle.h"
#include "platform/app/StateJson.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefStore.h"
#include "race/Statistics.h"
#include "vehicle/BikeRaceLink.h"
#include "vehicle/Motorbike_Controller.h"

kv::Ref<ReplayManager> ReplayManager::instance;
bool ReplayManager::ComingfromReplay = false;

void ReplayManager::Awake() {
    instance = this;
    // The hook captures nothing and looks instance up at each call, so it answers false rather
    // than reaching a destroyed manager.
    BikeRaceLink::replayPlaying = [] { return instance && instance->replayState == ReplayState::Playing; };
    kv::AddStateSection("replay",
                        [](kv::World&) { return instance ? instance->Snapshot() : nlohmann::json(); });
}

nlohmann::json ReplayManager::Snapshot() const {
    // The names are indexed by the enum's value, so their order must stay Recording 0, Playing 1,
    // NONE 2.
    static const char* const kStates[] = {"Recording", "Playing", "NONE"};
    return {{"replayState", kStates[static_cast<int>(replayState)]},
            {"viewing", viewing_},
            {"CurrentFrame", CurrentFrame},
            {"TotalFrames", TotalFrames},
            {"PlaybackSpeed", PlaybackSpeed},
            {"ReplayPercent", ReplayPercent},
            {"racers", racers.size()},
            {"bytes", Bytes()}};
}

void ReplayManager::OnDestroy() {
    // A second manager that is destroyed must not unhook the one that is registered.
    if (instance.get() != this) return;
    instance = nullptr;
    BikeRaceLink::replayPlaying = nullptr;
}

void ReplayManager::FixedUpdate() {
    // Watching comes first, so the step that sees the race start also takes sample 0, and the step
    // that sees it end takes none.
    WatchRace();
    if (replayState == ReplayState::Recording)
        Record();
    else if (replayState == ReplayState::Playing)
        Playback();
}

// The race start begins the recording and the race end (a finish, a knock-out) stops it, once.
void ReplayManager::WatchRace() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    AddGhostRecorder(*race);
    const bool ended = race->raceCompleted || race->_raceState == RaceState::Complete ||
                       race->_raceState == RaceState::KnockedOut;
    if (replayState == ReplayState::Recording && ended) {
        StopRecording();
        return;
    }
    // recordedOnce_ stays set after the first start, so a race that is still flagged as started
    // does not begin a new recording over the old one.
    if (recordedOnce_ || !race->raceStarted || ended || !race->enableReplay) return;
    GetRacersAndStartRecording(kv::FindObjectsOfType<Statistics>());
}

// A time trial's player bike records its laps for the ghost; its best laps are kept beside the
// preference store.
void ReplayManager::AddGhostRecorder(RaceManager& race) {
    kv::GameObject* player = race.mainplayer.get();
    if (race._raceType != RaceType::TimeTrial || !race.enableGhostVehicle || !player) return;
    // This runs at every physics step, so the check keeps the bike to a single recorder.
    if (player->GetComponent<GhostVehicle>()) return;
    auto* ghost = player->AddComponent<GhostVehicle>();
    ghost->ghostFolder = kv::PlayerPrefs::Store().Folder().string();
}

void ReplayManager::GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) {
    // One slot per racer: the spare slots go, and a field larger than the slots still gets all.
    racers.resize(allRacers.size());
    const float step = kv::Time::fixedDeltaTime();
    for (size_t i = 0; i < allRacers.size(); ++i) {
        Racer& slot = racers[i];
        slot = Racer{};
        // The track divides by the step length to derive velocities, so a step of zero or less is
        // replaced by the default.
        slot.vehicleState = ReplayTrack(step > 0.0f ? step : ReplayTrack::kDefaultStepSeconds);
        // A null entry keeps its place as an empty slot, so slot i still belongs to allRacers[i].
        if (!allRacers[i]) continue;
        slot.racer = allRacers[i]->gameObject();
        if (auto* bike = slot.racer->GetComponent<Motorbike_Controller>()) {
            slot.motorbikeController = bike;
            slot.motorbikeChassis = bike->chassis;
        }
    }
    recordedOnce_ = true;
    replayState = ReplayState::Recording;
}

void ReplayManager::Record() {
    for (Racer& slot : racers) {
        kv::GameObject* node = slot.racer.get();
        ReplayTrack& track = slot.vehicleState;
        if (!node) {
            // A racer gone from the scene keeps its last place, so every slot counts alike.
            if (!track.Empty())
                track.Append(track.State(track.Count() - 1), track.Chassis(track.Count() - 1));
            continue;
        }
        // Velocities are not sampled here; ReplayTrack::State works them out from neighbouring
        // samples when they are read.
        VehicleState s;
        s.Position = node->transform()->position();
        s.Rotation = node->transform()->rotation();
        if (Motorbike_Controller* bike = slot.motorbikeController.get()) {
            s.Throttle = bike->motorInput;
            s.Brake = bike->brakeInput;
            s.Steer = bike->steerInput;
        }
        kv::Transform* chassis = slot.motorbikeChassis.get();
        track.Append(s, chassis ? chassis->localRotation() : kv::Quaternion::identity);
    }
}

void ReplayManager::StopRecording() {
    replayState = ReplayState::NONE;
    TotalFrames = GetTotalFrames();
}

// The first slot's track sets the length of the whole recording; with no slots it is 0.
int ReplayManager::GetTotalFrames() const {
    return racers.empty() ? 0 : racers.front().vehicleState.Count();
}

void ReplayManager::ViewReplay() {
    RaceManager* race = RaceManager::instance.get();
    if (race && race->WinEffect) race->WinEffect->SetActive(false);
    ComingfromReplay = true;
    // Re-arms ExitReplay, which acts once per view.
    RunOnce = true;
    RestartReplay();
    if (TotalFrames < 1) return;
    if (CameraManager::instance) CameraManager::instance->ActivateCinematicCamera();
    // When the viewer is opened again during a replay, returnState_ keeps its value; storing
    // Replay there would make the exit lead back into the replay.
    if (race) {
        // The exit returns to the panel the viewer was opened from (a lost race to its fail panel).
        returnState_ = race->_raceState == RaceState::Replay ? returnState_ : race->_raceState;
        for (Racer& slot : racers) race->DisableRacerInput(slot.racer.get());
        race->SwitchRaceState(RaceState::Replay);
    }
    viewing_ = true;
    replayState = ReplayState::Playing;
    if (CurrentFrame <= kResumeForwardAtFrame) ResetRaceVisuals();
}

// Speed and state are left alone, so a restart during playback carries on from sample 0 at the
// current speed.
void ReplayManager::RestartReplay() {
    ResetRaceVisuals();
    CurrentFrame = 0;
}

void ReplayManager::ResetRaceVisuals() {
    // The hook may not be installed, and calling an empty std::function throws.
    if (clearSkidMarks) clearSkidMarks();
}

void ReplayManager::Playback() {
    CurrentFrame += PlaybackSpeed;
    // A rewind never reads before the first sample: it stops there and plays on forwards.
    if (CurrentFrame <= kResumeForwardAtFrame) {
        // For example, frame 3 at speed -4 gives -1, which becomes 0; the speed turns to 1, so
        // this step shows sample 0 and the next one sample 1.
        CurrentFrame = std::max(CurrentFrame, 0);
        AdjustPlaybackSpeed(1);
    }
    // The view ends on reaching the last sample, without applying it: with 100 samples, frame 98
    // is shown and frame 99 exits.
    if (racers.empty() || CurrentFrame >= racers.front().vehicleState.Count() - 1) {
        replayState = ReplayState::NONE;
        ExitReplay();
        return;
    }
    for (Racer& slot : racers) {
        // Track reads do not check their index, so a slot with fewer samples than the first is
        // skipped here.
        if (!slot.racer || CurrentFrame >= slot.vehicleState.Count()) continue;
        ApplySample(slot.vehicleState.State(CurrentFrame), slot.vehicleState.Chassis(CurrentFrame),
                    *slot.racer, slot.motorbikeController.get(), slot.motorbikeChassis.get(),
                    PlaybackSpeed == 1);
    }
    ReplayPercent =
        TotalFrames > 0 ? static_cast<float>(CurrentFrame) / static_cast<float>(TotalFrames) : 0.0f;
}

// At normal speed the body stays dynamic and is moved through physics; at other speeds it turns
// kinematic and the transform is set directly, as is done for a racer with no body.
void ReplayManager::ApplySample(const VehicleState& s, const kv::Quaternion& chassisRot,
                                kv::GameObject& racer, Motorbike_Controller* bike, kv::Transform* chassis,
                                bool normalSpeed) {
    kv::Rigidbody* body = racer.GetComponent<kv::Rigidbody>();
    if (body) body->SetIsKinematic(!normalSpeed);
    if (body && normalSpeed) {
        body->MovePosition(s.Position);
        body->MoveRotation(s.Rotation);
    } else {
        racer.transform()->SetPositionAndRotation(s.Position, s.Rotation);
    }
    // The stored velocities describe one sample per physics step, so they match the motion only at
    // normal speed.
    if (body && normalSpeed) {
        body->SetVelocity(s.Velocity);
        body->SetAngularVelocity(s.AngularVelocity);
    }
    if (bike) {
        bike->motorInput = s.Throttle;
        bike->brakeInput = s.Brake;
        bike->steerInput = s.Steer;
    }
    if (chassis) chassis->SetLocalRotation(chassisRot);
}

// Asking for the current speed again returns to normal: -2 gives -2, and a second -2 gives 1.
// Passing 1 therefore always ends at 1. A time scale lowered by a pause is lifted as well.
void ReplayManager::AdjustPlaybackSpeed(int s) {
    PlaybackSpeed = PlaybackSpeed == s ? 1 : s;
    if (kv::Time::timeScale() < 1.0f) kv::Time::SetTimeScale(1.0f);
}

// A speed of 0 is itself the paused flag, so the earlier speed is not kept: pausing at 4 and
// resuming plays at 1.
void ReplayManager::PauseReplay() {
    const bool paused = PlaybackSpeed == 0;
    PlaybackSpeed = paused ? 1 : 0;
    kv::Time::SetTimeScale(paused ? 1.0f : 0.0f);
}

void ReplayManager::ExitReplay() {
    // Reaching the end and leaving by hand both come here; the first call closes the view and
    // later ones do nothing until ViewReplay runs again.
    if (!RunOnce) return;
    RunOnce = false;
    replayState = ReplayState::NONE;
    viewing_ = false;
    // The switch happens while ComingfromReplay is still true, so code reacting to it can tell a
    // return from a replay from a fresh race end.
    if (RaceManager* race = RaceManager::instance.get()) race->SwitchRaceState(returnState_);
    ComingfromReplay = false;
    // Leaves speed and time scale normal even when the view is closed while paused.
    AdjustPlaybackSpeed(1);
}

size_t ReplayManager::Bytes() const {
    // Capacity is counted because shrinking a vector keeps its memory: 100 initial slots trimmed
    // to 8 still occupy 100.
    size_t total = racers.capacity() * sizeof(Racer);
    for (const Racer& slot : racers) total += slot.vehicleState.Bytes();
    return total;
}

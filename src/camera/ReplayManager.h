#pragma once
// The race's recorder and replay viewer. It sits on the race manager's object, records every racer at
// every physics step from the race start to the race end, and plays the recording back through the
// racers' bodies and controllers at normal speed, faster, backwards or paused while the race is in
// the Replay state. It watches the race manager for the start and the end of the race, so the race
// needs no call into it.
//
// Lifecycle: NONE -> Recording (race start) -> NONE (race end: TotalFrames fixed) -> Playing (view)
// -> NONE (end of the recording or exit) -> Playing on the next view.
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "camera/ReplayTrack.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "race/RaceManager.h"

class Motorbike_Controller;
class Statistics;

enum class ReplayState { Recording = 0, Playing = 1, NONE = 2 };

class ReplayManager : public kv::Behaviour {
public:
    struct Racer {
        kv::Ref<kv::GameObject> racer;
        ReplayTrack vehicleState;  // with the chassis rotations, one per sample
        kv::Ref<Motorbike_Controller> motorbikeController;
        kv::Ref<kv::Transform> motorbikeChassis;
    };

    static constexpr int kSceneSlots = 100;          // racer slots before the race trims them
    static constexpr int kResumeForwardAtFrame = 2;  // a rewind this close to the start plays on

    static kv::Ref<ReplayManager> instance;
    static bool ComingfromReplay;

    ReplayState replayState = ReplayState::NONE;
    std::vector<Racer> racers = std::vector<Racer>(kSceneSlots);
    int CurrentFrame = 0;
    int TotalFrames = 0;
    float ReplayPercent = 0.0f;
    int PlaybackSpeed = 1;  // samples per physics step; negative rewinds, 0 pauses
    bool RunOnce = true;
    // Removes every skid mark (the visual extras install it when they exist).
    std::function<void()> clearSkidMarks;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers);
    void StopRecording();
    int GetTotalFrames() const;
    // The complete (or fail) panel's replay button.
    void ViewReplay();
    void RestartReplay();
    void AdjustPlaybackSpeed(int s);
    void PauseReplay();
    void ExitReplay();
    // Whether a view is open (the viewer's panel shows while it is).
    bool Viewing() const { return viewing_; }
    // Heap bytes of every racer's samples.
    size_t Bytes() const;
    // The "replay" section of the state snapshot.
    nlohmann::json Snapshot() const;

    void Record();
    void Playback();
    static void ApplySample(const VehicleState& s, const kv::Quaternion& chassisRot, kv::GameObject& racer,
                            Motorbike_Controller* bike, kv::Transform* chassis, bool normalSpeed);

private:
    void WatchRace();
    void AddGhostRecorder(RaceManager& race);
    void ResetRaceVisuals();

    bool recordedOnce_ = false;
    bool viewing_ = false;
    RaceState returnState_ = RaceState::Complete;
};

#pragma once
// The start of a time trial: no countdown. The player's bike rides (itself, with auto drive) from
// the time-trial start point to the line; crossing it shows "GO!" and starts the race clocks, and
// the player takes over. Later crossings are the race's own laps.
#include "platform/core/Behaviour.h"

class TimeTrialConfig : public kv::Behaviour {
public:
    static constexpr float kAutoDriveInfoSeconds = 5.0f;
    static constexpr float kGoShownSeconds = 1.0f;

    bool runningRoutine = false;

    void Start() override;
    void OnTriggerEnter(kv::Collider* other) override;
    kv::Routine StartTimeTrial();
};

#pragma once
// Follows its racer along the smoothed route: keeps the distance travelled (not wrapped), moves the
// racer's tracker point a little ahead of it (the computer rider steers for that point, the racer
// record counts nodes by it) and turns the distance into a percentage of the race.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector3.h"
#include "race/WaypointCircuit.h"

class Statistics;

class ProgressTracker : public kv::Behaviour {
public:
    // Progress moves on by this share of the gap to the racer each frame.
    static constexpr float kProgressStepShare = 0.5f;
    // The racer this far behind the progress point (scene units along the route) pulls it back.
    static constexpr float kFallBackDistance = 5.0f;
    // The progress moves at most this fast (scene units per second, well above any bike's top
    // speed): a racer thrown off the route, far to the side of its progress point, must not send
    // its progress racing round the loop ahead of it.
    static constexpr float kMaxProgressSpeed = 150.0f;

    kv::Ref<WaypointCircuit> circuit;
    float lookAheadForTargetOffset = 20.0f;  // scene units
    float lookAheadForTargetFactor = 0.1f;   // seconds: scene units per unit of speed
    float lookAheadForSpeedOffset = 20.0f;   // scene units
    float lookAheadForSpeedFactor = 0.5f;    // seconds
    kv::Ref<kv::Transform> target;           // the tracker point "pt"
    kv::Ref<Statistics> _statistics;
    float progressDistance = 0.0f;  // scene units along the route, laps added up
    float raceCompletion = 0.0f;    // percent of the race, two decimals
    kv::Vector3 lastPosition;
    float speed = 0.0f;  // smoothed measured speed, scene units per second
    RoutePoint progressPoint;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Puts the progress at `distance` along the route (laps added up), as after a respawn: the
    // racer stands there now, however far its progress had run while it was off the route.
    void ResetProgress(float distance);

private:
    void MeasureSpeed(float dt);
    void MoveTarget();
    void AdvanceProgress(float dt);
    void UpdateCompletion();
};

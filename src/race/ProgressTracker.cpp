/*
 * Turns a racer's position into distance along the route, a look-ahead point and a percentage of
 * the race. Update measures speed first, because the look-ahead grows with it, then places the
 * point from the distance reached last frame, and only then moves that distance towards the racer.
 * lastPosition is stored after the measurement, so the next frame compares against this one.
 */
#include "race/ProgressTracker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

void ProgressTracker::Awake() {
    kv::GameObject* point = kv::GameObject::Create("pt");
    // The point lives in the racer's scene, not as its child: it runs ahead along the route.
    target = point->transform();
    if (!circuit) circuit = kv::FindObjectOfType<WaypointCircuit>();
    _statistics = GetComponent<Statistics>();
    if (_statistics) _statistics->target = target;
    lastPosition = transform()->position();
}

void ProgressTracker::Start() {
    if (target && _statistics)
        target->gameObject()->name = _statistics->racerDetails.racerName + " Progress Tracker";
}

void ProgressTracker::OnDestroy() {
    if (target) kv::Destroy(target->gameObject());
}

void ProgressTracker::ResetProgress(float distance) {
    // Clearing the speed and taking the new position keep a respawn jump from being measured as a
    // burst of speed on the next frame.
    progressDistance = distance;
    speed = 0.0f;
    lastPosition = transform()->position();
    if (circuit && target) MoveTarget();
}

void ProgressTracker::Update() {
    if (!RaceManager::instance) return;
    if (!circuit) circuit = RaceManager::instance->Circuit();
    if (!circuit || !target) return;
    MeasureSpeed(kv::Time::deltaTime());
    MoveTarget();
    AdvanceProgress(kv::Time::deltaTime());
    lastPosition = transform()->position();
    UpdateCompletion();
}

void ProgressTracker::MeasureSpeed(float dt) {
    // With the clock stopped there is nothing to divide by, so the speed keeps its value.
    if (!(dt > 0.0f)) return;
    float measured = kv::Vector3::Distance(lastPosition, transform()->position()) / dt;
    // Closes a share dt of the gap: at dt 0.02, speed 10 and measured 20 give 10.2. The cap of 1
    // prevents overshoot on frames longer than a second.
    speed += (measured - speed) * std::min(dt, 1.0f);
}

void ProgressTracker::MoveTarget() {
    target->SetPosition(circuit->GetRoutePosition(progressDistance + lookAheadForTargetOffset +
                                                  lookAheadForTargetFactor * speed));
    RoutePoint ahead =
        circuit->GetRoutePoint(progressDistance + lookAheadForSpeedOffset + lookAheadForSpeedFactor * speed);
    if (ahead.direction.sqrMagnitude() > 0.0f)
        target->SetRotation(kv::Quaternion::LookRotation(ahead.direction));
}

void ProgressTracker::AdvanceProgress(float dt) {
    progressPoint = circuit->GetRoutePoint(progressDistance);
    kv::Vector3 delta = progressPoint.position - transform()->position();
    // Negative when the progress point lies behind the racer along the route. From 0 to
    // kFallBackDistance the progress stands still.
    float d = kv::Vector3::Dot(delta, progressPoint.direction);
    // At dt 0.02 the cap is 3 units: a gap of 4 moves 2, a gap of 10 moves 3 instead of 5.
    float step = std::min(kProgressStepShare * delta.magnitude(), kMaxProgressSpeed * std::max(dt, 0.0f));
    if (d < 0.0f)
        progressDistance += step;
    else if (d > kFallBackDistance)
        progressDistance -= step;
}

void ProgressTracker::UpdateCompletion() {
    RaceManager* race = RaceManager::instance.get();
    if (_statistics && _statistics->finishedRace) {
        raceCompletion = 100.0f;
    } else if (_statistics && _statistics->knockedOut) {
        // frozen where it was knocked out
    } else {
        // On a 1000-unit loop with 3 laps, distance 1500 gives 50 percent.
        float whole = circuit->Length * static_cast<float>(race->totalLaps);
        raceCompletion = whole > 0.0f ? progressDistance / whole * 100.0f : 0.0f;
    }
    raceCompletion =
        static_cast<float>(kv::RoundHalfEven(static_cast<double>(raceCompletion) * 100.0) / 100.0);
}

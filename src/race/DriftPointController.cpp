/*
 * Scores drifting from the bike's motion on every physics step. FixedUpdate measures flat speed
 * and slip angle and passes them with the lean to DriftScoring, which builds up a slide, then
 * banks it after a grace period or drops it on a crash. Publish copies the results into the
 * component's public fields after each change, so those fields are outputs and writing to them
 * does not affect the score.
 */
#include "race/DriftPointController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "vehicle/Motorbike_Controller.h"

namespace {

constexpr float kMetresPerSecondToMph = 2.237f;
constexpr float kMinSlipSpeedMps = 1.0f;  // below this the velocity has no meaningful direction

float Ramp(float value, float start, float full) {
    // Maps start..full to 0..1. A slip of 3.75 degrees between 1.5 and 6 gives 2.25 / 4.5 = 0.5.
    return std::clamp((value - start) / (full - start), 0.0f, 1.0f);
}

}  // namespace

float DriftScoring::Intensity(float speedMph, float slipDegrees, float leanDegrees) {
    if (speedMph < kMinSpeedMph) return 0.0f;
    float slip = Ramp(std::fabs(slipDegrees), kSlipStartDegrees, kSlipFullDegrees);
    float lean = Ramp(std::fabs(leanDegrees), kLeanStartDegrees, kLeanFullDegrees);
    // The stronger of the two counts, so sliding and leaning together never exceed 1.
    return std::max(slip, lean);
}

void DriftScoring::Step(float dt, float speedMph, float slipDegrees, float leanDegrees) {
    float intensity = Intensity(speedMph, slipDegrees, leanDegrees);
    if (intensity <= 0.0f) {
        if (!Sliding()) return;
        // During the grace period the slide earns nothing and its clock stands still, but its
        // points and multiplier are kept. Resuming in time refills the grace and continues the
        // same slide.
        graceLeft -= dt;
        if (graceLeft <= 0.0f) Bank();
        return;
    }
    graceLeft = kGraceSeconds;
    slideSeconds += dt;
    // After 4.5 seconds the multiplier is 1 + 2 = 3; the cap of 5 is reached at 8 seconds.
    driftMultiplier = std::min(kMaxMultiplier, 1 + static_cast<int>(slideSeconds / kMultiplierStepSeconds));
    // Scaling by dt makes this a rate: full intensity at 60 mph with multiplier 2 earns 120 points
    // a second, or 2.4 in a 0.02 second step.
    currentDriftPoints +=
        intensity * speedMph * kPointsPerMphSecond * static_cast<float>(driftMultiplier) * dt;
}

void DriftScoring::Bank() {
    // Banking clears slideSeconds, so a second call cannot count the same slide again.
    if (!Sliding()) return;
    totalDriftPoints += currentDriftPoints;
    bestDrift = std::max(bestDrift, currentDriftPoints);
    longestDrift = std::max(longestDrift, slideSeconds);
    ++banked;
    currentDriftPoints = 0.0f;
    slideSeconds = 0.0f;
    graceLeft = 0.0f;
    driftMultiplier = 1;
}

// Drops only the slide in progress; the banked total and the records stay.
void DriftScoring::Crash() {
    if (!Sliding()) return;
    ++lost;
    currentDriftPoints = 0.0f;
    slideSeconds = 0.0f;
    graceLeft = 0.0f;
    driftMultiplier = 1;
}

void DriftPointController::FixedUpdate() {
    RaceManager* race = RaceManager::instance;
    if (finished_ || !race || !race->raceStarted || race->_raceState != RaceState::Racing) return;
    // A racer who has finished or been knocked out banks the held slide once, and finished_ then
    // stops all further scoring here.
    if (auto* record = GetComponent<Statistics>(); record && (record->finishedRace || record->knockedOut)) {
        BankOnFinish();
        return;
    }
    auto* bike = GetComponent<Motorbike_Controller>();
    auto* body = GetComponent<kv::Rigidbody>();
    if (!bike || !body) return;
    kv::Vector3 v = body->velocity();
    // Vertical speed is left out so that jumps and drops add neither speed nor slip.
    kv::Vector3 flat{v.x, 0.0f, v.z};
    float speed = flat.magnitude();
    float slip = 0.0f;
    if (speed > kMinSlipSpeedMps) {
        kv::Vector3 fwd = transform()->forward();
        kv::Vector3 heading{fwd.x, 0.0f, fwd.z};
        slip = kv::Vector3::Angle(heading, flat);
        if (slip > 90.0f) slip = 0.0f;  // rolling backwards is no slide
    }
    scoring_.Step(kv::Time::fixedDeltaTime(), speed * kMetresPerSecondToMph, slip, bike->lean);
    Publish();
}

void DriftPointController::OnCollisionEnter(const kv::Collision& collision) {
    // Lighter contact, such as brushing a wall, leaves the slide running.
    if (collision.relativeVelocity.magnitude() < DriftScoring::kCrashImpactMps) return;
    scoring_.Crash();
    Publish();
}

void DriftPointController::BankOnFinish() {
    if (finished_) return;
    finished_ = true;
    scoring_.Bank();
    Publish();
}

void DriftPointController::Publish() {
    totalDriftPoints = scoring_.totalDriftPoints;
    currentDriftPoints = scoring_.currentDriftPoints;
    driftMultiplier = scoring_.driftMultiplier;
    bestDrift = scoring_.bestDrift;
    longestDrift = scoring_.longestDrift;
}

#pragma once
// The drift score of the player's bike in a drift race. A motorbike scores by sliding its rear
// wheel (the velocity's angle to the heading) or by leaning hard through a bend at speed; a slide
// held on builds a multiplier. The slide's points are banked when it ends cleanly and lost when
// the bike crashes into something during it. The rank keeper turns the banked total into a medal
// and the HUD shows the fields.
#include "platform/core/Behaviour.h"
#include "state/DriftScore.h"

namespace kv {
struct Collision;
}

// The scoring rules alone, fed one step at a time: speed in mph, slip and lean in degrees.
struct DriftScoring {
    static constexpr float kMinSpeedMph = 30.0f;           // slower than this scores nothing
    static constexpr float kSlipStartDegrees = 1.5f;       // slip angle that starts a slide...
    static constexpr float kSlipFullDegrees = 6.0f;        // ...and the angle that scores in full
    static constexpr float kLeanStartDegrees = 5.0f;       // lean that starts a scoring bend...
    static constexpr float kLeanFullDegrees = 15.0f;       // ...and the lean that scores in full
    static constexpr float kPointsPerMphSecond = 1.0f;     // points a second per mph at full slide
    static constexpr float kGraceSeconds = 0.6f;           // a slide may straighten this long
    static constexpr float kMultiplierStepSeconds = 2.0f;  // held this long, the multiplier rises
    static constexpr int kMaxMultiplier = 5;
    static constexpr float kCrashImpactMps = 5.0f;  // an impact this hard ends the slide unbanked

    float totalDriftPoints = 0.0f;
    float currentDriftPoints = 0.0f;
    int driftMultiplier = 1;
    float bestDrift = 0.0f;     // points of the best banked slide
    float longestDrift = 0.0f;  // seconds of the longest banked slide
    float slideSeconds = 0.0f;  // of the slide in progress
    float graceLeft = 0.0f;     // seconds the slide in progress may still straighten
    int banked = 0, lost = 0;   // slides banked and slides lost to a crash

    // 0 (no slide) to 1 (full slide) for these readings.
    static float Intensity(float speedMph, float slipDegrees, float leanDegrees);
    void Step(float dt, float speedMph, float slipDegrees, float leanDegrees);
    void Crash();
    // Banks the slide in progress (the race's end counts a slide still held).
    void Bank();
    bool Sliding() const { return slideSeconds > 0.0f; }
};

class DriftPointController : public kv::Behaviour, public IDriftScore {
public:
    float totalDriftPoints = 0.0f;
    float currentDriftPoints = 0.0f;
    int driftMultiplier = 1;
    float bestDrift = 0.0f;
    float longestDrift = 0.0f;  // seconds

    void FixedUpdate() override;
    void OnCollisionEnter(const kv::Collision& collision) override;

    float TotalDriftPoints() const override { return totalDriftPoints; }
    float CurrentDriftPoints() const override { return currentDriftPoints; }
    int DriftMultiplier() const override { return driftMultiplier; }

    const DriftScoring& scoring() const { return scoring_; }
    // Banks a slide still held when the race ends.
    void BankOnFinish();

private:
    void Publish();
    DriftScoring scoring_;
    bool finished_ = false;
};

// The difficulty levels ride the test oval alone over several seeds: the mean flying-lap time must
// fall strictly from Easy to TooHard3. The table is printed for the record.
#include <cstdio>
#include <vector>

#include "platform/core/Random.h"
#include "vehicle/OvalTrack.h"
#include "vehicle/RiderRig.h"

using ridertest::Oval;
using ridertest::OvalRacer;

namespace {

constexpr int kSeeds = 6;
constexpr float kLapTimeout = 120.0f;  // seconds: a lap slower than this counts as stuck

class DifficultyLaps : public ridertest::RiderRig {
protected:
    Oval oval;
    // The second lap of one rider alone on the oval (the first starts standing).
    float FlyingLap(AiDifficulty level, uint64_t seed) {
        kv::Random::InitState(seed);
        OvalRacer r = ridertest::SpawnOnOval(oval, "Rider", 0.0f);
        r.rider->SetDifficulty(level);
        float limit = 2 * kLapTimeout;
        while (r.record->laps() < 2 && limit > 0) {
            Frames(1);
            limit -= ridertest::kFrame;
        }
        float lap = r.record->laps() >= 2 ? r.record->lapTimes[1] : kLapTimeout;
        kv::Destroy(r.record->point->gameObject());
        kv::Destroy(r.bike->gameObject());
        Frames(1);
        return lap;
    }
};

TEST_F(DifficultyLaps, MeanLapTimeFallsFromEasyToTooHard3) {
    CountingHooks();
    oval.Build();
    std::vector<float> means;
    std::printf("difficulty    mean lap s   laps over %d seeds\n", kSeeds);
    for (int level = static_cast<int>(AiDifficulty::Easy); level <= static_cast<int>(AiDifficulty::TooHard3);
         ++level) {
        auto d = static_cast<AiDifficulty>(level);
        float sum = 0;
        std::string laps;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            float t = FlyingLap(d, static_cast<uint64_t>(seed));
            EXPECT_LT(t, kLapTimeout) << AiDifficultyName(d) << " seed " << seed << " did not finish its lap";
            sum += t;
            char cell[16];
            std::snprintf(cell, sizeof cell, " %.2f", t);
            laps += cell;
        }
        means.push_back(sum / kSeeds);
        std::printf("%-12s  %8.2f    %s\n", AiDifficultyName(d), means.back(), laps.c_str());
    }
    for (size_t i = 1; i < means.size(); ++i) {
        EXPECT_LT(means[i], means[i - 1])
            << AiDifficultyName(static_cast<AiDifficulty>(i + 1)) << " is not faster than the level below";
    }
}

}  // namespace

// The difficulty levels ride alone over several seeds: on the test oval the mean flying-lap time
// must fall strictly from Easy to TooHard3; on a career track every level must get round. The tables
// are printed for the record.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "vehicle/CareerTrack.h"
#include "vehicle/OvalTrack.h"
#include "vehicle/RiderRig.h"

using ridertest::Oval;
using ridertest::OvalRacer;

namespace {

constexpr int kSeeds = 6;
constexpr int kCareerSeeds = 2;
constexpr float kLapTimeout = 240.0f;  // seconds: a lap slower than this counts as stuck

class DifficultyLaps : public ridertest::RiderRig {
protected:
    Oval oval;
    // The second lap of one rider alone on the route (the first starts standing).
    float FlyingLap(const ridertest::Route& route, AiDifficulty level, uint64_t seed) {
        kv::Random::InitState(seed);
        OvalRacer r = ridertest::SpawnOnOval(route, "Rider", 0.0f);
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
    // Mean flying lap per level (Easy first), with the table printed.
    std::vector<float> Table(const ridertest::Route& route, int seeds) {
        std::vector<float> means;
        std::printf("difficulty    mean lap s   laps over %d seeds\n", seeds);
        for (int level = static_cast<int>(AiDifficulty::Easy);
             level <= static_cast<int>(AiDifficulty::TooHard3); ++level) {
            auto d = static_cast<AiDifficulty>(level);
            float sum = 0;
            std::string laps;
            for (int seed = 1; seed <= seeds; ++seed) {
                float t = FlyingLap(route, d, static_cast<uint64_t>(seed));
                EXPECT_LT(t, kLapTimeout)
                    << AiDifficultyName(d) << " seed " << seed << " did not finish its lap";
                sum += t;
                char cell[16];
                std::snprintf(cell, sizeof cell, " %.2f", t);
                laps += cell;
            }
            means.push_back(sum / static_cast<float>(seeds));
            std::printf("%-12s  %8.2f    %s\n", AiDifficultyName(d), means.back(), laps.c_str());
        }
        return means;
    }
};

TEST_F(DifficultyLaps, MeanLapTimeFallsFromEasyToTooHard3) {
    CountingHooks();
    oval.Build();
    std::vector<float> means = Table(oval, kSeeds);
    for (size_t i = 1; i < means.size(); ++i) {
        EXPECT_LT(means[i], means[i - 1])
            << AiDifficultyName(static_cast<AiDifficulty>(i + 1)) << " is not faster than the level below";
    }
}

// Every level rides the first stadium track round, through its brake zones, without getting stuck.
TEST_F(DifficultyLaps, EveryLevelRidesACareerTrackRound) {
    CountingHooks();
    ridertest::PolylineRoute route;
    std::string error;
    ASSERT_TRUE(ridertest::BuildCareerTrack("tracks/stadium.json", 1, &route, &error)) << error;
    Table(route, kCareerSeeds);
}

}  // namespace

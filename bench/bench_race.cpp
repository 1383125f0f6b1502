// The race's cost on the real stadium scene (level 6: no help pop-up) with 8 racers, the player's
// bike on the autopilot:
//  - BM_RaceStepEightRacers: one 50 Hz step of a running race (physics, bike controllers, computer
//    riders, racer records, progress trackers, rank keeper, HUD, cameras), as a frame of exactly one
//    fixed step; counters give the median and 99th percentile in microseconds (goal <= 60 us).
//  - BM_RaceControlEightRacers: race control's own per-frame work (records, trackers, rank keeper).
//  - BM_WholeRaceEightRacers: a whole 3-lap race, grid to the last finish, at the headless frame time
//    (1/60 s); the counter is simulated race seconds per wall-clock second (goal >= 400).
//  - BM_RaceMemoryAboveMenu: the resident memory of the race scene above the menu scene, in MB,
//    sampled through a race (goal <= 40).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "flow/SceneNames.h"
#include "menu/MenuManager.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "scenes/Game.h"
#include "state/PrefKeys.h"

namespace {

constexpr int kRacers = 8;
constexpr int kLaps = 3;
constexpr int kLevel = 6;                       // the first stadium level without a help page
constexpr float kHeadlessFrame = 1.0f / 60.0f;  // s
constexpr float kMaxRaceSeconds = 900.0f;       // s of game time

// Resident memory of this process now, in MB.
double ResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0.0;
}

// A headless game with the race hand-off of an 8-racer, 3-lap circuit stored, as the menu leaves it.
struct RaceGame {
    kv::PrefStore prefs;
    kv::World world;

    RaceGame() {
        kv::Log::SetQuiet(true);
        kv::PlayerPrefs::SetStore(&prefs);
        kv::AppOptions options;
        options.headless = true;
        kv::AddEngineSubsystems(world, options);
        std::string error;
        SetupGame(world, options, &error);
        kv::PlayerPrefs::SetInt(Keys::kOpponents, kRacers - 1);
        kv::PlayerPrefs::SetInt(Keys::kLaps, kLaps);
        kv::PlayerPrefs::SetString(Keys::kRaceType, "Circuit");
        kv::PlayerPrefs::SetString(Keys::kAiDifficulty, "Meduim");
        kv::PlayerPrefs::SetInt(Keys::kMVehicleIndex, 0);
        MenuManager::CurrentLevel = kLevel;
        RaceManager::SetAutopilot(true);
    }
    ~RaceGame() { kv::PlayerPrefs::SetStore(nullptr); }

    void OpenRace() {
        world.LoadSceneNow(SceneNames::kStadium);
        world.RunUntil([] { return RaceManager::instance && RaceManager::instance->raceStarted; }, 30.0f,
                       kHeadlessFrame);
    }
    static bool AllFinished() {
        for (Statistics* s : kv::FindObjectsOfType<Statistics>())
            if (!s->finishedRace && !s->knockedOut) return false;
        return true;
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_RaceStepEightRacers(benchmark::State& state) {
    RaceGame game;
    game.OpenRace();
    if (!RaceManager::instance || !RaceManager::instance->raceStarted) {
        state.SkipWithError("the race did not start");
        return;
    }
    game.world.RunFor(10.0f, kHeadlessFrame);  // the field under way
    std::vector<double> micros;
    micros.reserve(8192);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        game.world.Frame(kv::Time::kFixedStep);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["racers"] = static_cast<double>(kv::FindObjectsOfType<Statistics>().size());
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
}
BENCHMARK(BM_RaceStepEightRacers)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Race control's own share of a frame: every racer record and progress tracker and the rank keeper,
// called directly on the running race above (no physics, bikes or riders).
void BM_RaceControlEightRacers(benchmark::State& state) {
    RaceGame game;
    game.OpenRace();
    game.world.RunFor(10.0f, kHeadlessFrame);
    std::vector<Statistics*> records = kv::FindObjectsOfType<Statistics>();
    std::vector<ProgressTracker*> trackers = kv::FindObjectsOfType<ProgressTracker>();
    RankManager* ranks = RankManager::instance.get();
    if (records.empty() || !ranks) {
        state.SkipWithError("no race");
        return;
    }
    for (auto _ : state) {
        for (ProgressTracker* t : trackers) t->Update();
        for (Statistics* s : records) s->Update();
        ranks->Update();
        benchmark::ClobberMemory();
    }
    state.counters["racers"] = static_cast<double>(records.size());
}
BENCHMARK(BM_RaceControlEightRacers)->Unit(benchmark::kMicrosecond);

void BM_WholeRaceEightRacers(benchmark::State& state) {
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        RaceGame game;
        auto start = std::chrono::steady_clock::now();
        double from = game.world.time.time;
        game.OpenRace();
        game.world.RunUntil(RaceGame::AllFinished, kMaxRaceSeconds, kHeadlessFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += game.world.time.time - from;
    }
    state.counters["race_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["x_realtime"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_WholeRaceEightRacers)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_RaceMemoryAboveMenu(benchmark::State& state) {
    double above = 0.0;
    for (auto _ : state) {
        RaceGame game;
        game.world.LoadSceneNow(SceneNames::kMenu);
        game.world.RunFor(2.0f, kHeadlessFrame);
        const double menu = ResidentMB();
        game.OpenRace();
        double peak = ResidentMB();
        for (int s = 0; s < 300 && !RaceGame::AllFinished(); ++s) {
            game.world.RunFor(1.0f, kHeadlessFrame);
            peak = std::max(peak, ResidentMB());
        }
        above = std::max(above, peak - menu);
    }
    state.counters["MB_above_menu"] = above;
}
BENCHMARK(BM_RaceMemoryAboveMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

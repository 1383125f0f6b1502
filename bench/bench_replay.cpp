// The replay recorder's cost with 8 racers:
//  - BM_RecordStepEightRacers: one physics step's recording of 8 racers (a sample each), in ns.
//  - BM_ReplayMemoryOfARace: a whole race of 8 racers recorded (4 minutes of 50 Hz steps, longer
//    than the stadium's 3 laps), reported as bytes per racer per second (goal < 1024) and as MB.
//  - BM_ReplaySampleRead: reading one sample back for playback, in ns.
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>

#include "camera/ReplayManager.h"
#include "platform/app/Application.h"
#include "platform/core/World.h"
#include "race/Statistics.h"

namespace {

constexpr int kRacers = 8;
constexpr float kStepsPerSecond = 50.0f;  // physics steps per second
constexpr float kRaceSeconds = 240.0f;    // s of racing

struct Field {
    std::optional<kv::World> world;
    ReplayManager* replay = nullptr;
    std::vector<kv::GameObject*> bikes;

    Field() {
        world.emplace();
        kv::AddEngineSubsystems(*world, {});
        std::vector<Statistics*> records;
        for (int i = 0; i < kRacers; ++i) {
            kv::GameObject* bike = kv::GameObject::Create("Bike");
            auto* record = bike->AddComponent<Statistics>();
            record->SetEnabled(false);
            records.push_back(record);
            bikes.push_back(bike);
        }
        replay = kv::GameObject::Create("Replay")->AddComponent<ReplayManager>();
        replay->GetRacersAndStartRecording(records);
    }
    // Every bike a step further round a 300 m circle.
    void Move(int step) {
        for (int i = 0; i < kRacers; ++i) {
            const float a = static_cast<float>(step) * 0.002f + static_cast<float>(i) * 0.1f;
            bikes[static_cast<size_t>(i)]->transform()->SetPositionAndRotation(
                {std::sin(a) * 300.0f, 0.0f, std::cos(a) * 300.0f},
                kv::Quaternion::Euler(0, a * 57.29578f, static_cast<float>(step % 30)));
        }
    }
};

void BM_RecordStepEightRacers(benchmark::State& state) {
    Field field;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.Move(++step);
        if (field.replay->GetTotalFrames() > 50000)
            for (auto& slot : field.replay->racers) slot.vehicleState.Clear();
        state.ResumeTiming();
        field.replay->Record();
    }
}
BENCHMARK(BM_RecordStepEightRacers);

void BM_ReplayMemoryOfARace(benchmark::State& state) {
    const int steps = static_cast<int>(kRaceSeconds * kStepsPerSecond);
    size_t bytes = 0;
    for (auto _ : state) {
        Field field;
        for (int step = 0; step < steps; ++step) {
            field.Move(step);
            field.replay->Record();
        }
        bytes = field.replay->Bytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes_per_racer_second"] = static_cast<double>(bytes) / kRacers / kRaceSeconds;
    state.counters["race_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReplayMemoryOfARace)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplaySampleRead(benchmark::State& state) {
    Field field;
    for (int step = 0; step < 5000; ++step) {
        field.Move(step);
        field.replay->Record();
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field.replay->racers[3].vehicleState.State(i));
        i = (i + 97) % 4999;
    }
}
BENCHMARK(BM_ReplaySampleRead);

}  // namespace

BENCHMARK_MAIN();

// Cost of the frame loop: per-behaviour update cost and routine start/resume cost.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/World.h"

using namespace kv;

namespace {

class Spinner : public Behaviour {
public:
    float angle = 0;
    void Update() override { angle += 90.0f * Time::deltaTime(); }
};

class Waiter : public Behaviour {
public:
    int resumes = 0;
    // Has no exit: a routine waits for a frame, adds one and waits again, so all 10,000 stay alive
    // while the benchmark steps the world.
    Routine Loop() {
        while (true) {
            co_await NextFrame{};
            ++resumes;
        }
    }
};

void BM_FrameWith10000Behaviours(benchmark::State& state) {
    World w;
    const int n = 10000;
    for (int i = 0; i < n; ++i) GameObject::Create("b")->AddComponent<Spinner>();
    // One untimed frame, so that first-frame work for the new behaviours stays out of the figure.
    w.Frame(1.0f / 60.0f);
    for (auto _ : state) w.Frame(1.0f / 60.0f);
    // An inverted rate is CPU seconds divided by iterations times n: 1,000 frames taking 0.1 s
    // give 0.1 / 10,000,000 = 1e-8 s, which the console shows as 10n.
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWith10000Behaviours)->Unit(benchmark::kMicrosecond);

void BM_Start10000Routines(benchmark::State& state) {
    std::unique_ptr<World> w;
    for (auto _ : state) {
        state.PauseTiming();
        w.reset();  // the last world's teardown is not part of the cost
        // The reset above must come first: a bare assignment would build the new world while the
        // old one still lived.
        w = std::make_unique<World>();
        auto* owner = GameObject::Create("owner")->AddComponent<Waiter>();
        w->Frame(1.0f / 60.0f);
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i) owner->StartCoroutine(owner->Loop());
        benchmark::DoNotOptimize(w->routineCount());
    }

}
BENCHMARK(BM_Start10000Routines)->Unit(benchmark::kMicrosecond);

void BM_Resume10000Routines(benchmark::State& state) {
    World w;
    auto* owner = GameObject::Create("owner")->AddComponent<Waiter>();
    w.Frame(1.0f / 60.0f);
    for (int i = 0; i < 10000; ++i) owner->StartCoroutine(owner->Loop());
    // One iteration resumes the whole batch, so divide the reported time by 10,000 for a single
    // resume.
    for (auto _ : state) w.Frame(1.0f / 60.0f);
    benchmark::DoNotOptimize(owner->resumes);
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

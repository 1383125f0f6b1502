// Cost of the preference store: a full atomic save of a typical store, and single reads and writes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/PrefCodec.h"
#include "platform/prefs/PrefStore.h"

namespace {

// A store shaped like a long-played game: unlock flags, counters, volumes, best times and names.
void Fill(kv::PrefStore& store, int keys) {
    // The remainder of i / 3 fixes each key's type, and the single-key benchmarks below rely on
    // it: key300 is an int (300 * 37 = 11100), key301 a float and key302 a string.
    for (int i = 0; i < keys; ++i) {
        const std::string key = "key" + std::to_string(i);
        switch (i % 3) {
            case 0:
                store.SetInt(key, i * 37);
                break;
            case 1:
                store.SetFloat(key, static_cast<float>(i) * 0.1f);
                break;
            default:
                store.SetString(key, "value " + std::to_string(i) + " of some length");
                break;
        }
    }
}

std::filesystem::path MakeTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-bench-prefs-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer; the returned pointer
    // is into pattern and is copied into the path before pattern is destroyed.
    return ::mkdtemp(pattern.data());
}

void BM_Save(benchmark::State& state) {
    const auto folder = MakeTempFolder();
    {
        // The inner scope destroys the store before its folder is removed.
        kv::PrefStore store(folder);
        Fill(store, static_cast<int>(state.range(0)));
        int frame = 0;
        for (auto _ : state) {
            store.SetInt("Currency", ++frame);  // one change per frame, as in play
            if (!store.Save().ok) state.SkipWithError("save failed");
        }
        // Read after the loop, so this is the file left by the last save: the filled keys plus
        // Currency.
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(store.FilePath()));
    }
    std::filesystem::remove_all(folder);
}
// Wall time, because a save can wait on the disk and CPU time would leave that wait out.
BENCHMARK(BM_Save)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// Encoding alone, to see how much of a save is ours and how much is the disk.
void BM_Encode(benchmark::State& state) {
    // The same keys and values as Fill, put straight into a map so that no store takes part.
    kv::PrefMap prefs;
    for (int i = 0; i < state.range(0); ++i) {
        const std::string key = "key" + std::to_string(i);
        if (i % 3 == 0) prefs[key] = i * 37;
        if (i % 3 == 1) prefs[key] = static_cast<float>(i) * 0.1f;
        if (i % 3 == 2) prefs[key] = "value " + std::to_string(i) + " of some length";
    }
    // Kept outside the loop so that its storage can be reused from one encoding to the next.
    std::string text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kv::PrefCodec::Encode(prefs, text));
    }
}
BENCHMARK(BM_Encode)->Arg(500)->Unit(benchmark::kMicrosecond);

// Start-up cost: reading and checking the file of a 500-key store.
void BM_Load(benchmark::State& state) {
    const auto folder = MakeTempFolder();
    {
        kv::PrefStore written(folder);
        Fill(written, static_cast<int>(state.range(0)));
        written.Save();
        // A second store on the same folder, so that the values come from the saved file and not
        // from what Fill set in memory.
        kv::PrefStore store(folder);
        for (auto _ : state) {
            if (!store.Load().ok) state.SkipWithError("load failed");
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Load)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    kv::PrefStore store;
    Fill(store, 500);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("key300"));
}
BENCHMARK(BM_GetInt);

void BM_GetString(benchmark::State& state) {
    kv::PrefStore store;
    Fill(store, 500);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetString("key302"));
}
BENCHMARK(BM_GetString);

void BM_SetIntChanged(benchmark::State& state) {
    kv::PrefStore store;
    Fill(store, 500);
    int value = 0;
    // The counter rises with each write, so the new value differs from the one before it; the
    // first write replaces 11100 with 1.
    for (auto _ : state) store.SetInt("key300", ++value);
}
BENCHMARK(BM_SetIntChanged);

void BM_SetFloatUnchanged(benchmark::State& state) {
    kv::PrefStore store;
    Fill(store, 500);
    // Fill stored 301 * 0.1f here, which rounds to the same float as 30.1f, so even the first
    // write changes nothing.
    for (auto _ : state) store.SetFloat("key301", 30.1f);
}
BENCHMARK(BM_SetFloatUnchanged);

void BM_SetStringChanged(benchmark::State& state) {
    kv::PrefStore store;
    Fill(store, 500);
    const std::string values[2] = {"Tilt", "Touch"};
    int i = 0;
    // The index runs 1, 0, 1, 0, so each write differs from the last; both strings are built
    // before timing starts.
    for (auto _ : state) store.SetString("key302", values[++i & 1]);
}
BENCHMARK(BM_SetStringChanged);

}  // namespace

BENCHMARK_MAIN();

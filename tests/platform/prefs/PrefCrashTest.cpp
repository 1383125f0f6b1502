// A process killed at any moment, also in the middle of a save, loses nothing it had saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefTestSupport.h"
#include "platform/prefs/RegularFile.h"

namespace kv {
namespace {

constexpr int kSlots = 40;  // the saver cycles through this many extra keys

// The text saved with counter n; it grows with n so saves get slower and files larger.
std::string Blob(int n) {
    std::string blob = "save " + std::to_string(n) + " \"quoted\"\n=ü ";
    blob.reserve(blob.size() + 16 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) blob += "0123456789abcde" + std::to_string(i % 10);
    return blob;
}

// Child: continue from what is on disk, save one more counter value after another, and report each
// one whose Save() returned ok through the pipe (4-byte writes are atomic on a pipe).
[[noreturn]] void RunSaver(const std::filesystem::path& folder, int reportFd) {
    PrefStore store(folder);
    store.Load();
    for (int n = store.GetInt("counter") + 1;; ++n) {
        store.SetInt("counter", n);
        store.SetFloat("half", n * 0.5f);
        store.SetString("blob", Blob(n));
        store.SetInt("slot" + std::to_string(n % kSlots), n);
        if (!store.Save().ok) _exit(2);
        const std::int32_t saved = n;
        if (write(reportFd, &saved, sizeof(saved)) != sizeof(saved)) _exit(3);
    }
}

// Kills and reaps the saver when an assertion leaves the round early.
struct ChildGuard {
    pid_t pid;
    ~ChildGuard() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

// Largest counter the child reported, or fallback if it reported none.
int LastReported(int fd, int fallback) {
    std::int32_t value = 0;
    int last = fallback;
    while (read(fd, &value, sizeof(value)) == sizeof(value)) last = value;
    return last;
}

// Everything on disk must be the snapshot of one single save of counter n.
void ExpectSnapshotOf(const PrefStore& store, int n) {
    if (n == 0) {
        EXPECT_TRUE(store.Keys().empty());  // killed before its first save
        return;
    }
    EXPECT_EQ(store.GetFloat("half"), n * 0.5f);
    EXPECT_EQ(store.GetString("blob"), Blob(n));
    for (int slot = 0; slot < kSlots; ++slot) {
        const int expected =
            n - ((n - slot) % kSlots + kSlots) % kSlots;  // last m <= n with m % kSlots == slot
        EXPECT_EQ(store.GetInt("slot" + std::to_string(slot)), expected > 0 ? expected : 0)
            << "slot " << slot;
    }
}

// KORVANE_KILL_ROUNDS raises the count for a long run (scripts/measure-store-robustness).
int Rounds(int fallback) {
    const char* text = std::getenv("KORVANE_KILL_ROUNDS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

TEST(PrefCrashTest, KillDuringSavingKeepsEverySavedValue) {
    const int kRounds = Rounds(60);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 12000);

    test::TempDir dir;
    int saved = 0;  // newest counter whose Save() returned
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunSaver(dir.path(), fds[1]);
        }
        close(fds[1]);
        ChildGuard guard{child};
        // Every other round waits for a first completed save, so that even on a slow machine
        // there are saves to interrupt; the others may kill before or during the first save.
        int reported = saved;
        if (round % 2 == 0) {
            std::int32_t first = 0;
            ASSERT_EQ(read(fds[0], &first, sizeof(first)), static_cast<ssize_t>(sizeof(first))) << "no save";
            reported = first;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        guard.pid = 0;
        ASSERT_TRUE(WIFSIGNALED(status)) << "saver exited by itself with " << WEXITSTATUS(status);
        reported = LastReported(fds[0], reported);
        close(fds[0]);

        PrefStore store(dir.path());
        const PrefResult loaded = store.Load();
        ASSERT_TRUE(loaded.ok) << "round " << round << ": " << loaded.error;
        const int onDisk = store.GetInt("counter");
        // At most the one save that was under way when the kill came can be there on top.
        ASSERT_GE(onDisk, reported) << "round " << round;
        ASSERT_LE(onDisk, reported + 1) << "round " << round;
        ExpectSnapshotOf(store, onDisk);
        saved = onDisk;
    }
    EXPECT_TRUE(test::FilesStartingWith(dir.path(), "prefs.json.damaged").empty());
}

// The child dies (as by kill -9: no clean-up, no flush) right before its step-th file operation,
// counting from its start: every step of loading and of three saves is a kill point once.
constexpr int kSavesPerRun = 3;

[[noreturn]] void RunSaverDyingAt(const std::filesystem::path& folder, int step, bool noHardLinks) {
    auto calls = std::make_shared<int>(0);
    SetFileFaultHook([calls, step, noHardLinks](FileOp op, const std::filesystem::path&) {
        if (++*calls == step) _exit(9);
        return noHardLinks && op == FileOp::Link ? EPERM : 0;
    });
    PrefStore store(folder);
    store.Load();
    for (int i = 0, n = store.GetInt("counter") + 1; i < kSavesPerRun; ++i, ++n) {
        store.SetInt("counter", n);
        store.SetFloat("half", n * 0.5f);
        store.SetString("blob", Blob(n));
        store.SetInt("slot" + std::to_string(n % kSlots), n);
        if (!store.Save().ok) _exit(2);
    }
    _exit(0);
}

// Returns the number of kill points tried; the sweep ends at the first run that nothing killed.
int KillAtEveryStep(const std::filesystem::path& folder, bool noHardLinks) {
    int kills = 0;
    for (int step = 1;; ++step) {
        PrefStore before(folder);
        EXPECT_TRUE(before.Load().ok);
        const int saved = before.GetInt("counter");
        const pid_t child = fork();
        EXPECT_GE(child, 0);
        if (child == 0) RunSaverDyingAt(folder, step, noHardLinks);
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "step " << step;
        const bool killed = WEXITSTATUS(status) == 9;
        EXPECT_TRUE(killed || WEXITSTATUS(status) == 0) << "step " << step << " exit " << WEXITSTATUS(status);

        PrefStore after(folder);
        const PrefResult loaded = after.Load();
        EXPECT_TRUE(loaded.ok) << "step " << step << ": " << loaded.error;
        const int onDisk = after.GetInt("counter");
        EXPECT_GE(onDisk, saved) << "step " << step;
        EXPECT_LE(onDisk, saved + kSavesPerRun) << "step " << step;
        ExpectSnapshotOf(after, onDisk);
        if (!killed) return kills;
        ++kills;
        if (::testing::Test::HasFailure()) return kills;
    }
}

TEST(PrefCrashTest, KillAtEveryStepOfLoadingAndSavingKeepsEverySavedValue) {
    const struct {
        const char* name;
        bool noHardLinks;
        std::function<void(const test::TempDir&)> arrange;
    } cases[] = {
        {"first saves in an empty folder", false, [](const test::TempDir&) {}},
        {"over an existing save and backup", false,
         [](const test::TempDir& d) {
             PrefStore s(d.path());
             s.SetInt("counter", 1);
             s.SetFloat("half", 0.5f);
             s.SetString("blob", Blob(1));
             s.SetInt("slot1", 1);
             ASSERT_TRUE(s.Save().ok);
             s.SetInt("unrelated", 0);
             s.DeleteKey("unrelated");
             ASSERT_TRUE(s.Save().ok);
             ASSERT_TRUE(s.Save().ok);
         }},
        {"with a stale .bak.new left by an earlier kill", false,
         [](const test::TempDir& d) { test::WriteFile(d / "prefs.json.bak.new", "half a copy"); }},
        {"with the .tmp name taken by a folder", false,
         [](const test::TempDir& d) { std::filesystem::create_directory(d / "prefs.json.tmp"); }},
        {"on a file system without hard links", true, [](const test::TempDir&) {}},
    };
    int total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        c.arrange(dir);
        // Two sweeps: the second starts from the files the first left.
        for (int sweep = 0; sweep < 2; ++sweep) total += KillAtEveryStep(dir.path(), c.noHardLinks);
        EXPECT_TRUE(test::FilesStartingWith(dir.path(), "prefs.json.damaged").empty());
    }
    std::cout << "killed at " << total << " steps of loading and saving; nothing saved was lost\n";
}

}  // namespace
}  // namespace kv

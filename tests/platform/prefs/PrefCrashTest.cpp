// A process killed at any moment, also in the middle of a save, loses nothing it had saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefTestSupport.h"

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

TEST(PrefCrashTest, KillDuringSavingKeepsEverySavedValue) {
    constexpr int kRounds = 60;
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

}  // namespace
}  // namespace kv

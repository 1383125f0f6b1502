// Saves are gathered: a slider dragged every frame does not save every frame, yet nothing is left
// unsaved at a scene change, a pause or the exit.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/PrefsSaver.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefTestSupport.h"

using namespace kv;

namespace {

class PrefsSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::SetStore(&store);
        saver = world.AddSubsystem<PrefsSaver>();
        world.RegisterScene("A", 0, [](Scene&) {});
        world.RegisterScene("B", 1, [](Scene&) {});
        world.LoadSceneNow("A");
    }
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    // The value on disk, as the next start would read it.
    float Saved() const {
        PrefStore reader(dir.path());
        reader.Load();
        return reader.GetFloat("MasterVolume", -1.0f);
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    test::TempDir dir;
    PrefStore store{dir.path()};
    World world;
    PrefsSaver* saver = nullptr;
    int saves = 0;
    // Counts complete saves by their temporary file.
    test::ScopedFileFaults counter{[this](FileOp op, const std::filesystem::path& path) {
        if (op == FileOp::Create && path.filename() == "prefs.json.tmp") ++saves;
        return 0;
    }};
};

TEST_F(PrefsSaverTest, ADraggedSliderSavesAFewTimesASecondAndTheLastValueAtTheEnd) {
    constexpr int kFrames = 600;  // ten seconds of dragging
    for (int i = 1; i <= kFrames; ++i) {
        PlayerPrefs::SetFloat("MasterVolume", static_cast<float>(i) / kFrames);
        world.Frame(kFrame);
    }
    const double seconds = kFrames * kFrame;
    EXPECT_GE(saves, 10);
    EXPECT_LE(saves, static_cast<int>(seconds / PrefsSaver::kMinIntervalSeconds) + 1);
    EXPECT_GE(Saved(), 1.0f - PrefsSaver::kMinIntervalSeconds);  // no more than an interval behind

    saver->SaveNow();  // the exit
    EXPECT_EQ(Saved(), 1.0f);
    EXPECT_FALSE(store.IsDirty());
}

TEST_F(PrefsSaverTest, AChangeAfterAQuietSpellIsSavedAtTheEndOfItsFrame) {
    world.RunFor(1.0f, kFrame);
    PlayerPrefs::SetFloat("MasterVolume", 0.5f);
    world.Frame(kFrame);
    EXPECT_EQ(Saved(), 0.5f);
    EXPECT_EQ(saves, 1);
    world.RunFor(1.0f, kFrame);
    EXPECT_EQ(saves, 1);  // nothing changed, nothing written
}

TEST_F(PrefsSaverTest, SceneChangesAndPausesSaveAtOnce) {
    PlayerPrefs::SetFloat("MasterVolume", 0.1f);
    world.Frame(kFrame);
    const int before = saves;

    PlayerPrefs::SetFloat("MasterVolume", 0.2f);  // within the interval of the last save
    world.LoadSceneNow("B");
    EXPECT_EQ(Saved(), 0.2f);

    world.Frame(kFrame);
    PlayerPrefs::SetFloat("MasterVolume", 0.3f);
    world.time.timeScale = 0.0f;
    world.Frame(kFrame);
    EXPECT_EQ(Saved(), 0.3f);
    EXPECT_EQ(saves, before + 2);
}

TEST_F(PrefsSaverTest, AFullDiskIsSaidOnceNamingTheFolderAndAgainOnlyAfterASaveWorked) {
    std::vector<std::string> said;
    saver->tell = [&](const std::string& sentence) { said.push_back(sentence); };
    bool diskFull = true;
    test::ScopedFileFaults full{[&](FileOp op, const std::filesystem::path&) {
        return diskFull && op == FileOp::Write ? ENOSPC : 0;
    }};
    for (int i = 1; i <= 120; ++i) {  // two seconds of a moving slider, each frame a failed save
        PlayerPrefs::SetFloat("MasterVolume", static_cast<float>(i) / 120.0f);
        world.Frame(kFrame);
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("the folder " + dir.path().string()), std::string::npos) << said[0];
    EXPECT_EQ(said[0].find('\n'), std::string::npos) << "one sentence on one line";
    EXPECT_TRUE(store.IsDirty()) << "kept for the next try";

    diskFull = false;
    world.RunFor(0.5f, kFrame);
    EXPECT_EQ(Saved(), 1.0f);
    diskFull = true;
    PlayerPrefs::SetFloat("MasterVolume", 0.25f);
    saver->SaveNow();
    EXPECT_EQ(said.size(), 2u) << "a new failure after a good save is news";
}

// The game's own path under kill -9: a world whose frames change the store every frame and save
// through the saver. Every save the child saw complete must be on disk, whole, after the kill.
[[noreturn]] void PlayUntilKilled(const std::filesystem::path& folder, int reportFd) {
    PrefStore store(folder);
    store.Load();
    PlayerPrefs::SetStore(&store);
    World world;
    world.AddSubsystem<PrefsSaver>();
    world.RegisterScene("A", 0, [](Scene&) {});
    world.LoadSceneNow("A");
    for (int n = store.GetInt("counter") + 1;; ++n) {
        PlayerPrefs::SetInt("counter", n);
        PlayerPrefs::SetString("echo", "frame " + std::to_string(n));
        world.Frame(1.0f / 60.0f);
        if (store.IsDirty()) continue;
        const std::int32_t saved = n;
        if (write(reportFd, &saved, sizeof(saved)) != sizeof(saved)) _exit(3);
    }
}

TEST(PrefsSaverKillTest, AKillNeverLosesASaveThatCompleted) {
    constexpr int kRounds = 30;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    test::TempDir dir;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            PlayUntilKilled(dir.path(), fds[1]);
        }
        close(fds[1]);
        std::int32_t first = 0;
        ASSERT_EQ(read(fds[0], &first, sizeof(first)), static_cast<ssize_t>(sizeof(first)));
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        std::int32_t value = first, reported = first;
        while (read(fds[0], &value, sizeof(value)) == sizeof(value)) reported = value;
        close(fds[0]);

        PrefStore after(dir.path());
        const PrefResult loaded = after.Load();
        ASSERT_TRUE(loaded.ok) << "round " << round << ": " << loaded.error;
        const int onDisk = after.GetInt("counter");
        ASSERT_GE(onDisk, reported) << "round " << round;
        EXPECT_EQ(after.GetString("echo"), "frame " + std::to_string(onDisk)) << "one save, whole";
    }
}

}  // namespace

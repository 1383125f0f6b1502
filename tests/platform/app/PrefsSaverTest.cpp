// Saves are gathered: a slider dragged every frame does not save every frame, yet nothing is left
// unsaved at a scene change, a pause or the exit.
#include <gtest/gtest.h>

#include <memory>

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

}  // namespace

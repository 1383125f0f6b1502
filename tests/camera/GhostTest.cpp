// The time trial's ghost: the best-lap rule at each lap end, the copy riding its own samples and
// going once at its last one, and the best lap's file (round trip, and damaged or foreign files
// ignored).
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "CameraRig.h"
#include "camera/GhostVehicle.h"

namespace camtest {
namespace {

// Drives GhostVehicle in two ways: as a recorder on a bike in a racing world, and through its save
// and load functions on a real file. Lap builds the synthetic recordings for both halves. In the
// ride tests EndLap fills the recorder by hand, ends the lap and hands back the ghost the race now
// holds, so the checks can compare the ghost's samples with the recorder's best time. The file
// tests save one lap, then load it as it was or after its bytes or the requested track changed.
constexpr float kStep = 0.02f;  // s

// All samples share one x and move 0.3 further along z each time, so x tells which lap a ghost
// rides and z tells which sample it has reached: sample 20 lies at z = 6.0.
ReplayTrack Lap(int samples, float x) {
    ReplayTrack lap(kStep);
    for (int i = 0; i < samples; ++i) {
        VehicleState s;
        s.Position = {x, 0.0f, static_cast<float>(i) * 0.3f};
        lap.Append(s, kv::Quaternion::identity);
    }
    return lap;
}

class Ghost : public CameraRig {
protected:
    RaceManager* race = nullptr;
    GhostVehicle* recorder = nullptr;

    Ghost() {
        race = Race(RaceState::Racing);
        Bike();
        recorder = bike->AddComponent<GhostVehicle>();
    }
    // Ends a lap of `seconds` whose recording stood at `x`; returns the ghost copy riding after it.
    GhostVehicle* EndLap(float seconds, float x) {
        recorder->vehicleState = Lap(50, x);
        recorder->LapEnded(seconds);
        // Null when the race holds no ghost car, so callers assert on the result before they use
        // it.
        return race->activeGhostCar ? race->activeGhostCar->GetComponent<GhostVehicle>() : nullptr;
    }
};

TEST_F(Ghost, TheBestLapRidesAfterEveryLapEnd) {
    struct Case {
        const char* name;
        float seconds, x;    // the lap just ridden, and where its recording stood
        float ghostX, best;  // the lap the ghost rides next, and the best time after it
    };
    // The rows build on each other, because the recorder keeps its best time between laps. The 45
    // s lap leaves x = 1 riding, the 38 s lap puts x = 3 in its place, and the second 38 s lap
    // changes nothing, since a tie keeps the older lap.
    const Case laps[] = {
        {"first lap: its own ghost", 40.0f, 1.0f, 1.0f, 40.0f},
        {"slower lap: the first lap rides again", 45.0f, 2.0f, 1.0f, 40.0f},
        {"faster lap: it becomes the best", 38.0f, 3.0f, 3.0f, 38.0f},
        {"equal lap: the best stays", 38.0f, 4.0f, 3.0f, 38.0f},
    };
    for (const Case& c : laps) {
        SCOPED_TRACE(c.name);
        GhostVehicle* ghost = EndLap(c.seconds, c.x);
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->gameObject()->name, "Ghost");
        EXPECT_TRUE(ghost->play);
        EXPECT_FALSE(ghost->record);
        // Fatal on failure, because the next check reads sample 0.
        ASSERT_FALSE(ghost->vehicleState.Empty()) << "the copy owns its samples";
        EXPECT_NEAR(ghost->vehicleState.State(0).Position.x, c.ghostX, 0.01f);
        EXPECT_TRUE(recorder->vehicleState.Empty()) << "the recording starts afresh";
        EXPECT_FLOAT_EQ(recorder->bestLapSeconds, c.best);
        Frames(1);
    }
    EXPECT_EQ(world->Find("Ghost"), race->activeGhostCar.get()) << "one ghost at a time";
}

TEST_F(Ghost, TheCopyRidesItsLapOnceAndGoesOnceAtTheEnd) {
    GhostVehicle* ghost = EndLap(40.0f, 5.0f);
    ASSERT_NE(ghost, nullptr);
    // A Ref rather than a plain pointer, because it is tested again after the object is destroyed
    // and must then read as false.
    kv::Ref<kv::GameObject> copy = ghost->gameObject();
    for (int i = 0; i < 20; ++i) world->Frame(kStep);
    ASSERT_TRUE(copy);
    // The expected place comes from the ghost's own CurrentFrame, not from the 20 frames run. The
    // tolerance of 0.35 is just over one sample's spacing of 0.3, so one sample of lag passes and
    // two do not.
    EXPECT_NEAR(copy->transform()->position().z, 0.3f * static_cast<float>(ghost->CurrentFrame), 0.35f);
    // With the 20 frames above this makes 80, well past the 50 samples of the lap.
    for (int i = 0; i < 60; ++i) world->Frame(kStep);
    EXPECT_FALSE(copy) << "destroyed at its last sample";
}

// The folder is wiped before each test as well as after it, so files left by an earlier run that
// ended early cannot reach a load.
class GhostFile : public ::testing::Test {
protected:
    // A folder of this process: the test programs run in parallel, and so may two checkouts.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("korvane-ghost-test-" + std::to_string(::getpid()));
    std::string path;
    GhostFile() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = GhostVehicle::GhostPath(folder.string(), "KorvaneGame-1");
    }
    ~GhostFile() override { std::filesystem::remove_all(folder); }
    std::string Bytes() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // a load opens it. Opening it also drops the previous contents.
    void Write(const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
};

TEST_F(GhostFile, TheBestLapComesBackWhole) {
    const ReplayTrack lap = Lap(120, 7.0f);
    ASSERT_TRUE(GhostVehicle::SaveBestLap(path, "KorvaneGame-1", 41.5f, lap));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    auto stored = GhostVehicle::LoadBestLap(path, "KorvaneGame-1");
    ASSERT_TRUE(stored.has_value());
    EXPECT_FLOAT_EQ(stored->lapSeconds, 41.5f);
    ASSERT_EQ(stored->lap.Count(), 120);
    // The first, a middle and the last of the 120 samples.
    for (int i : {0, 60, 119})
        EXPECT_LT((stored->lap.State(i).Position - lap.State(i).Position).magnitude(), 0.01f);
    EXPECT_FALSE(GhostVehicle::LoadBestLap(path + "-missing", "KorvaneGame-1").has_value());
}

TEST_F(GhostFile, ADamagedOrForeignFileIsIgnored) {
    ASSERT_TRUE(GhostVehicle::SaveBestLap(path, "KorvaneGame-1", 41.5f, Lap(120, 7.0f)));
    const std::string good = Bytes();
    struct Case {
        const char* name;
        std::string bytes;
        const char* track;
    };
    std::string flipped = good;
    // One flipped bit leaves the length as it was, so the size alone cannot give the damage away.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x40);
    // The third row keeps the good bytes and asks for another track; the other rows ask for the
    // right track and spoil the bytes.
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() - 9), "KorvaneGame-1"},
        {"one byte changed", flipped, "KorvaneGame-1"},
        {"another track's ghost", good, "KorvaneGame_City"},
        {"not a ghost file", "{\"prefs\": true}", "KorvaneGame-1"},
        {"empty", "", "KorvaneGame-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        EXPECT_FALSE(GhostVehicle::LoadBestLap(path, c.track).has_value());
    }
}

}  // namespace
}  // namespace camtest

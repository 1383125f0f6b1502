// The race recorder and viewer: the packed samples give back what was recorded, a recorded run plays
// back where it was at every speed, a rewind stops at the first sample, and the exit returns once to
// the panel the viewer was opened from.
#include <cmath>

#include "CameraRig.h"
#include "camera/ReplayManager.h"
#include "race/Statistics.h"

namespace camtest {
namespace {

// Tests the packed ReplayTrack by itself, then ReplayManager in a running world. The track tests
// append known states and compare them with what State and Chassis give back. The manager tests
// share the Replay fixture: RecordRace raises the start flag, steps the world and marks the race
// complete, after which a test opens the view and steers it by hand. Sample reads the recording
// directly and is the yardstick for where the bike should stand during playback. The manager's
// statics and the time scale are global, so the fixture puts them back between tests.
constexpr float kStep = 0.02f;               // s, one physics step
constexpr float kPositionTolerance = 0.01f;  // m
constexpr float kAngleTolerance = 0.1f;      // degrees

// A quaternion and its negative stand for the same rotation, so the sign of the dot product is
// dropped. The cap at 1 is needed because rounding can lift the dot of two equal rotations
// slightly above it, where acos returns NaN.
float AngleBetween(const kv::Quaternion& a, const kv::Quaternion& b) {
    const float d = std::fabs(kv::Quaternion::Dot(a, b));
    return 2.0f * std::acos(std::min(1.0f, d)) * 180.0f / 3.14159265f;
}

TEST(ReplayTrack, GivesBackPositionsRotationsAndInputsOfEverySample) {
    struct Case {
        const char* name;
        kv::Vector3 start, velocity;  // m, m/s
        float turnDegPerStep;
    };
    // The cases strain the packing in different ways: large coordinates with no motion, turning at
    // speed, and long strides. At 110 m/s one step of 0.02 s covers 2.2 m.
    const Case cases[] = {
        {"at rest far from the origin", {812.0f, -40.0f, -1530.0f}, {0, 0, 0}, 0.0f},
        {"at race speed, turning", {0, 1, 0}, {12.0f, 0.0f, 30.0f}, 1.5f},
        {"at a top speed of 110 m/s", {-300, 2, 90}, {0.0f, 0.0f, 110.0f}, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayTrack track(kStep);
        std::vector<VehicleState> recorded;
        for (int i = 0; i < 300; ++i) {
            VehicleState s;
            // Computed from the start each time rather than added up step by step, so no rounding
            // error gathers in the expected positions.
            s.Position = c.start + c.velocity * (kStep * static_cast<float>(i));
            s.Rotation = kv::Quaternion::Euler(5.0f, c.turnDegPerStep * static_cast<float>(i), -20.0f);
            s.Throttle = static_cast<float>(i % 16) / 15.0f;
            s.Brake = i % 3 == 0 ? 1.0f : 0.0f;
            // Steer swings between -1.5 and 1.5, so values beyond 1 have to survive the packing
            // too.
            s.Steer = std::sin(static_cast<float>(i) * 0.1f) * 1.5f;
            recorded.push_back(s);
            // The chassis leans from -20 to 19 degrees and jumps back every 40 samples,
            // independently of the bike's own rotation, so mixing up the two rotations would show.
            track.Append(s, kv::Quaternion::Euler(0, 0, static_cast<float>(i % 40) - 20.0f));
        }
        ASSERT_EQ(track.Count(), 300);
        // A stride of 7 shares no factor with the periods of the throttle (16), the brake (3) and
        // the lean (40), so the samples checked fall on varying phases of each pattern.
        for (int i = 0; i < track.Count(); i += 7) {
            const VehicleState got = track.State(i);
            EXPECT_LT((got.Position - recorded[static_cast<size_t>(i)].Position).magnitude(),
                      kPositionTolerance)
                << "sample " << i;
            EXPECT_LT(AngleBetween(got.Rotation, recorded[static_cast<size_t>(i)].Rotation), kAngleTolerance);
            EXPECT_LT(AngleBetween(track.Chassis(i),
                                   kv::Quaternion::Euler(0, 0, static_cast<float>(i % 40) - 20.0f)),
                      0.2f);
            // Throttle levels lie 1/15, about 0.067, apart, so a tolerance of 0.04 rejects a
            // neighbouring level.
            EXPECT_NEAR(got.Throttle, recorded[static_cast<size_t>(i)].Throttle, 0.04f);
            EXPECT_NEAR(got.Brake, recorded[static_cast<size_t>(i)].Brake, 0.04f);
            EXPECT_NEAR(got.Steer, recorded[static_cast<size_t>(i)].Steer, 0.01f);
            // Velocity was never set on the recorded states, so it has to be derived from
            // positions. Over a single 0.02 s step, 0.01 m of position error already makes 0.5
            // m/s.
            EXPECT_LT((got.Velocity - c.velocity).magnitude(), 0.5f) << "read from the neighbouring samples";
        }
    }
}

TEST(ReplayTrack, ARespawnJumpKeepsBothPlacesAndCopiesAreIndependent) {
    ReplayTrack track(kStep);
    VehicleState a, b;
    a.Position = {0, 0, 0};
    b.Position = {4000.0f, 10.0f, -2500.0f};  // far beyond one block's reach
    track.Append(a, kv::Quaternion::identity);
    track.Append(b, kv::Quaternion::identity);
    // Copied before Clear, so the samples checked below must belong to the copy alone.
    ReplayTrack copy = track;
    track.Clear();
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_LT((copy.State(0).Position - a.Position).magnitude(), kPositionTolerance);
    EXPECT_LT((copy.State(1).Position - b.Position).magnitude(), kPositionTolerance);
    EXPECT_EQ(track.Count(), 0);
}

TEST(ReplayTrack, ASecondOfOneRacerTakesUnderAKilobyte) {
    ReplayTrack track(kStep);
    const int steps = 50 * 180;  // three minutes at 50 steps a second
    for (int i = 0; i < steps; ++i) {
        VehicleState s;
        // A circle of 300 m radius at 0.01 radians a step, which is 3 m a step or 150 m/s, so the
        // size is measured on a racer that keeps moving and changing direction.
        s.Position = {std::sin(i * 0.01f) * 300.0f, 0.0f, std::cos(i * 0.01f) * 300.0f};
        track.Append(s, kv::Quaternion::identity);
    }
    const double perSecond = static_cast<double>(track.Bytes()) / 180.0;
    EXPECT_LT(perSecond, 1024.0);
}

// A world with a recorder on its own object and a race manager that never wakes; the tests set the
// race's flags and state themselves.
class Replay : public CameraRig {
protected:
    RaceManager* race = nullptr;
    ReplayManager* replay = nullptr;
    Statistics* record = nullptr;

    Replay() {
        // These statics outlive the world of the test before, so they are cleared before a new
        // manager is added.
        ReplayManager::instance = nullptr;
        ReplayManager::ComingfromReplay = false;
        race = Race(RaceState::Racing);
        Bike({0, 0, 0}, 0.0f);
        // The racer record stays asleep on its own: only the recorder's list needs it.
        record = bike->AddComponent<Statistics>();
        record->SetEnabled(false);
        replay = kv::GameObject::Create("Replay")->AddComponent<ReplayManager>();
    }
    // A test can end with the clock stopped or changed, and the scale is global, so it goes back
    // to 1 for whatever runs next.
    ~Replay() override { kv::Time::SetTimeScale(1.0f); }

    // Records `steps` physics steps of the bike riding straight ahead at `speed`, then ends the race.
    void RecordRace(int steps, float speed) {
        // Raising the flag is all it takes to start recording on the steps that follow; the race
        // manager itself never runs here.
        race->raceStarted = true;
        body->SetVelocity({0, 0, speed});
        StepsOf(steps);
        race->raceCompleted = true;
        race->_raceState = RaceState::Complete;
        // The flags are set from outside, so the recorder needs one more step to notice the end
        // and fix TotalFrames.
        StepsOf(1);
    }
    void StepsOf(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kStep);
    }
    // Needs a recorded race: there must be a racer in the list and i must be below its sample
    // count.
    kv::Vector3 Sample(int i) const { return replay->racers.front().vehicleState.State(i).Position; }
};

TEST_F(Replay, TheRaceStartRecordsEveryStepAndTheEndFixesTheFrames) {
    StepsOf(5);
    EXPECT_EQ(replay->replayState, ReplayState::NONE) << "nothing before the start";
    RecordRace(100, 10.0f);
    EXPECT_EQ(replay->replayState, ReplayState::NONE);
    ASSERT_EQ(replay->racers.size(), 1u) << "the slots trimmed to the racers";
    EXPECT_NEAR(replay->TotalFrames, 100, 1);
    // A run of n samples has n - 1 gaps. At 10 m/s each gap is 0.2 m, so 100 frames span 19.8 m.
    // Working from TotalFrames keeps the sum right when the count is one off.
    EXPECT_NEAR(Sample(replay->TotalFrames - 1).z - Sample(0).z, 10.0f * kStep * (replay->TotalFrames - 1),
                0.05f);
    StepsOf(20);
    EXPECT_NEAR(replay->TotalFrames, 100, 1) << "recording never resumes";
}

TEST_F(Replay, PlaybackPutsTheBikeOnItsSampleAtEverySpeed) {
    RecordRace(300, 15.0f);
    struct Case {
        const char* name;
        int speed;
        int startFrame, steps, expectedFrame;
    };
    // The expected frame is the start plus speed times steps: 10 + 2 * 20 = 50, and 200 - 2 * 30 =
    // 140. Every row stays clear of both ends of the 300-step recording, so neither the stop at
    // the first sample nor the automatic exit interferes.
    const Case cases[] = {
        {"normal", 1, 10, 20, 30},
        {"double", 2, 10, 20, 50},
        {"reversed", -1, 200, 30, 170},
        {"reversed at double speed", -2, 200, 30, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replay->ViewReplay();
        ASSERT_EQ(race->_raceState, RaceState::Replay);
        ASSERT_EQ(replay->replayState, ReplayState::Playing);
        // Written after the view has opened, so that playback begins from the row's frame and
        // speed.
        replay->CurrentFrame = c.startFrame;
        replay->PlaybackSpeed = c.speed;
        StepsOf(c.steps);
        EXPECT_EQ(replay->CurrentFrame, c.expectedFrame);
        // At 15 m/s a step is 0.3 m, so 0.35 allows the bike to be one step away from its sample
        // but not two.
        EXPECT_LT((bike->transform()->position() - Sample(c.expectedFrame)).magnitude(), 0.35f)
            << "within one step of motion of its sample";
        EXPECT_NEAR(replay->ReplayPercent, static_cast<float>(c.expectedFrame) / replay->TotalFrames, 1e-5f);
        EXPECT_EQ(body->isKinematic(), c.speed != 1) << "physics moves only at normal speed";
        // Closes the view so that the next row opens a new one from the completed race.
        replay->ExitReplay();
    }
}

TEST_F(Replay, PausingStopsTheClockAndAnySpeedButtonRestartsIt) {
    RecordRace(200, 10.0f);
    replay->ViewReplay();
    StepsOf(30);
    replay->PauseReplay();
    const int frame = replay->CurrentFrame;
    const kv::Vector3 at = bike->transform()->position();
    // The world is still given full 0.02 s frames here; only the time scale of zero holds the
    // replay and the bike in place.
    StepsOf(30);
    EXPECT_EQ(kv::Time::timeScale(), 0.0f);
    EXPECT_EQ(replay->CurrentFrame, frame);
    EXPECT_EQ(bike->transform()->position(), at);
    // Choosing a speed while paused does two things at once: it restarts the clock and takes the
    // new speed.
    replay->AdjustPlaybackSpeed(2);
    EXPECT_EQ(kv::Time::timeScale(), 1.0f);
    EXPECT_EQ(replay->PlaybackSpeed, 2);
    replay->AdjustPlaybackSpeed(2);
    EXPECT_EQ(replay->PlaybackSpeed, 1) << "the same speed twice returns to normal";
    // Two presses in a row cancel out: the first stops the clock and the second starts it again at
    // normal speed.
    replay->PauseReplay();
    replay->PauseReplay();
    EXPECT_EQ(replay->PlaybackSpeed, 1);
    EXPECT_EQ(kv::Time::timeScale(), 1.0f);
}

TEST_F(Replay, ARewindPastTheStartStopsAtTheFirstSampleAndPlaysOn) {
    RecordRace(200, 10.0f);
    replay->ViewReplay();
    replay->CurrentFrame = 3;
    replay->PlaybackSpeed = -4;  // would read sample -1
    // Frame 3 with speed -4 would land on -1. The step stops at frame 0 instead and sets the speed
    // back to 1, which is why the five steps below count upwards to frame 5.
    StepsOf(1);
    EXPECT_EQ(replay->CurrentFrame, 0);
    EXPECT_EQ(replay->PlaybackSpeed, 1);
    // One step at 10 m/s is 0.2 m, so the bike may have moved one step on from the first sample
    // but no more.
    EXPECT_LT((bike->transform()->position() - Sample(0)).magnitude(), 0.25f);
    StepsOf(5);
    EXPECT_EQ(replay->CurrentFrame, 5) << "forward again";
}

TEST_F(Replay, TheEndOfTheRecordingExitsOnceToTheStateTheViewStartedFrom) {
    RecordRace(60, 10.0f);
    // Two different starting states, so an exit that went back to one fixed state would fail on
    // one of them.
    for (RaceState from : {RaceState::Complete, RaceState::KnockedOut}) {
        SCOPED_TRACE(RaceStateName(from));
        race->_raceState = from;
        replay->ViewReplay();
        EXPECT_TRUE(ReplayManager::ComingfromReplay);
        // The five extra steps carry playback past the last frame, so the view has to close
        // without a call from the test.
        StepsOf(replay->TotalFrames + 5);
        EXPECT_EQ(replay->replayState, ReplayState::NONE);
        EXPECT_EQ(race->_raceState, from);
        EXPECT_FALSE(ReplayManager::ComingfromReplay);
        // Paused is neither of the states the view started from, so a second exit that restored
        // the state again would be seen.
        race->_raceState = RaceState::Paused;
        replay->ExitReplay();
        EXPECT_EQ(race->_raceState, RaceState::Paused) << "a second exit of one view is ignored";
    }
}

TEST_F(Replay, AnEmptyRecordingIsNotPlayed) {
    race->_raceState = RaceState::Complete;
    // No race was recorded in this test, so there are no frames to show and the call must leave
    // both states alone.
    replay->ViewReplay();
    EXPECT_EQ(replay->replayState, ReplayState::NONE);
    EXPECT_EQ(race->_raceState, RaceState::Complete);
}

}  // namespace
}  // namespace camtest

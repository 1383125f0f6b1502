// Through the loopback device: what the listener hears, rendered deterministically into memory.
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace kv;
using audio_test::Level;
using audio_test::Rms;
using audio_test::Tone;

namespace {

// Gives each test a world with a loopback device and one listener at the default position. Tests
// set up sources with Source, start them, and measure the samples that Hear returns, so nothing
// depends on sound hardware or on real time.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Listener settings are static and survive the world of the previous test, so each test
        // starts from known values.
        AudioListener::SetVolume(1.0f);
        AudioListener::SetPause(false);
        AudioListener::SetMute(false);
        system = world.AddSubsystem<AudioSystem>(AudioBackend::Loopback, audio_test::kRate);
        ASSERT_EQ(system->backend(), AudioBackend::Loopback);
        ears = GameObject::Create("Ears");
        ears->AddComponent<AudioListener>();
    }
    void TearDown() override { AudioListener::SetVolume(1.0f); }

    AudioSource* Source(const Vector3& at, const AudioClipPtr& clip, float blend, bool loop = true) {
        GameObject* go = GameObject::Create("Source");
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<AudioSource>();
        // Sound starts only when the test calls Play, after the remaining settings are in place.
        s->SetPlayOnAwake(false);
        s->SetClip(clip);
        s->SetLoop(loop);
        s->SetSpatialBlend(blend);
        return s;
    }
    // One frame, so the system places every voice, then frames of sound after a settling block
    // (the device ramps gains over its first mix).
    std::vector<float> Hear(int frames = 8192) {
        // Changes to position, volume or mute made by a test are applied to the device by this
        // frame. The 2048 frames rendered next are thrown away.
        world.Frame(1.0f / 60.0f);
        system->RenderLoopback(2048);
        return system->RenderLoopback(frames);
    }

    Log::Capture log;
    World world;
    AudioSystem* system = nullptr;
    GameObject* ears = nullptr;
};

// One placement of source and listener, with the side on which the sound must be louder.
struct PanCase {
    const char* what;
    Vector3 source;
    float listenerYaw;  // degrees
    float blend;
    int louder;  // 0 left, 1 right, -1 balanced
};

// Yaw turns the listener, not the source. At 180 degrees a source at x = 5 is on the left, and at
// 90 the listener faces along x, so one at z = 5 is on the left too.
TEST_F(LoopbackTest, PanningFollowsWhereTheSourceIsFromTheListener) {
    const PanCase cases[] = {
        {"right of the listener", {5, 0, 0}, 0, 1.0f, 1},
        {"left of the listener", {-5, 0, 0}, 0, 1.0f, 0},
        {"right, but 2-D", {5, 0, 0}, 0, 0.0f, -1},
        {"ahead", {0, 0, 5}, 0, 1.0f, -1},
        {"right of the world, listener turned round", {5, 0, 0}, 180, 1.0f, 0},
        {"ahead of the world, listener turned right", {0, 0, 5}, 90, 1.0f, 0},
    };
    // One second at 440 Hz holds a whole number of cycles, so the clip loops without a click that
    // would disturb the levels.
    const AudioClipPtr clip = Tone(440, 1.0);
    for (const PanCase& c : cases) {
        SCOPED_TRACE(c.what);
        ears->transform()->SetEulerAngles({0, c.listenerYaw, 0});
        AudioSource* s = Source(c.source, clip, c.blend);
        s->Play();
        const std::vector<float> out = Hear();
        const double left = Rms(out, 0), right = Rms(out, 1);
        // Rules out silence first, which would make the left to right ratio below meaningless.
        ASSERT_GT(left + right, 0.05);
        if (c.louder == 1) {
            EXPECT_GT(right, 2.0 * left);
        } else if (c.louder == 0) {
            EXPECT_GT(left, 2.0 * right);
        } else {
            EXPECT_NEAR(left / right, 1.0, 0.05);
        }
        // The clip loops, so a source left alive would be heard in the next case as well.
        DestroyImmediate(s->gameObject());
    }
}

TEST_F(LoopbackTest, StereoClipsArePositionedThroughTheirMonoMix) {
    // A stereo clip with all its sound on the left, placed to the right: heard on the right.
    AudioSource* s = Source({5, 0, 0}, Tone(440, 1.0, 2, 0.5f, /*onlyChannel=*/0), 1.0f);
    s->Play();
    const std::vector<float> out = Hear();
    EXPECT_GT(Rms(out, 1), 2.0 * Rms(out, 0));
}

// At blend 0 the position at x = 5 has no effect: the left channel stays left and the right one
// silent.
TEST_F(LoopbackTest, StereoClipsPlayAsTheyAreIn2D) {
    AudioSource* s = Source({5, 0, 0}, Tone(440, 1.0, 2, 0.5f, /*onlyChannel=*/0), 0.0f);
    s->Play();
    const std::vector<float> out = Hear();
    EXPECT_GT(Rms(out, 0), 0.1);
    EXPECT_LT(Rms(out, 1), 1e-4);
}

TEST_F(LoopbackTest, GlobalVolumeScalesTheOutputAndMuteRestoresItExactly) {
    Source({0, 0, 2}, Tone(440, 1.0), 0.0f)->Play();
    const double full = Rms(Hear(), 0);
    ASSERT_GT(full, 0.1);

    AudioListener::SetVolume(0.5f);
    EXPECT_NEAR(Rms(Hear(), 0) / full, 0.5, 0.02);

    // Mute is kept per reason, and the sound returns only when both reasons are cleared. The
    // volume of 0.5 is not touched meanwhile, so it needs no saving or restoring by the caller.
    AudioListener::SetMute(true, MuteReason::Focus);
    EXPECT_LT(Rms(Hear(), 0), 1e-4);
    AudioListener::SetMute(true, MuteReason::Advert);
    AudioListener::SetMute(false, MuteReason::Focus);
    EXPECT_LT(Rms(Hear(), 0), 1e-4) << "still muted for the advert";
    AudioListener::SetMute(false, MuteReason::Advert);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_NEAR(Rms(Hear(), 0) / full, 0.5, 0.02);
}

TEST_F(LoopbackTest, DistanceAttenuatesBeyondTheMinimumDistance) {
    const AudioClipPtr clip = Tone(440, 1.0);
    AudioSource* s = Source({0, 0, 2}, clip, 1.0f);
    s->SetMinDistance(1.0f);
    s->Play();
    const double at2 = Rms(Hear(), 0);
    s->transform()->SetPosition({0, 0, 8});
    const double at8 = Rms(Hear(), 0);
    // Beyond a minimum distance of 1 the gain is 1/distance: 1/2 at 2 m and 1/8 at 8 m, a ratio of
    // 4.
    EXPECT_NEAR(at2 / at8, 4.0, 0.2);
    s->SetMinDistance(10.0f);  // now inside the minimum distance: full volume
    const double inside = Rms(Hear(), 0);
    // The source is still at 8 m, inside the new minimum of 10, so its gain is 1 against the 1/2
    // measured at 2 m.
    EXPECT_NEAR(inside / at2, 2.0, 0.1);
}

TEST_F(LoopbackTest, OneShotDoesNotCutTheLoopingClipOfTheSameSource) {
    AudioSource* s = Source({0, 0, 2}, Tone(440, 1.0), 0.0f);
    s->Play();
    const std::vector<float> before = Hear();
    const double loopLevel = Level(before, 0, 440);
    ASSERT_GT(loopLevel, 0.2);

    s->PlayOneShot(Tone(1320, 0.5), 1.0f);
    EXPECT_EQ(s->voiceCount(), 2);
    // A shorter stretch than usual: with the settling block it comes to 6144 frames, about 0.14 s,
    // well within the half-second shot. Measuring each frequency separately shows that the loop
    // kept its level under the shot.
    const std::vector<float> during = Hear(4096);
    EXPECT_NEAR(Level(during, 0, 440), loopLevel, 0.05 * loopLevel);
    EXPECT_GT(Level(during, 0, 1320), 0.5 * loopLevel);

    // Rendering does not advance the world's clock, so the world has to be run to make the voice
    // end there too.
    world.RunFor(0.6f);  // the one-shot's half second is over
    const std::vector<float> after = Hear();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->voiceCount(), 1);
    EXPECT_NEAR(Level(after, 0, 440), loopLevel, 0.05 * loopLevel);
    EXPECT_LT(Level(after, 0, 1320), 0.01);
}

TEST_F(LoopbackTest, PitchChangesThePlaybackRate) {
    AudioSource* s = Source({0, 0, 2}, Tone(440, 1.0), 0.0f);
    s->SetPitch(2.0f);
    s->Play();
    const std::vector<float> out = Hear();
    // Doubling the playback rate moves the 440 Hz tone to 880 Hz and must leave almost nothing at
    // the old frequency.
    EXPECT_GT(Level(out, 0, 880), 0.2);
    EXPECT_LT(Level(out, 0, 440), 0.02);
}

TEST_F(LoopbackTest, MutedSourcesAndTheGlobalPauseAreSilent) {
    AudioSource* s = Source({0, 0, 2}, Tone(440, 1.0), 0.0f);
    s->Play();
    const double full = Rms(Hear(), 0);
    s->SetMute(true);
    EXPECT_LT(Rms(Hear(), 0), 1e-4);
    s->SetMute(false);
    AudioListener::SetPause(true);
    EXPECT_LT(Rms(Hear(), 0), 1e-4);
    EXPECT_TRUE(s->isPlaying());
    AudioListener::SetPause(false);
    EXPECT_NEAR(Rms(Hear(), 0), full, 0.02 * full);
}

// Device voices are a limited resource, so they must be returned both when a clip runs out and
// when its object is deactivated.
TEST_F(LoopbackTest, EndedAndStoppedVoicesGiveBackTheirDeviceVoices) {
    AudioSource* s = Source({0, 0, 2}, Tone(440, 0.2), 0.0f, /*loop=*/false);
    s->Play();
    s->PlayOneShot(Tone(660, 0.2));
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(system->deviceVoiceCount(), 2);
    world.RunFor(0.3f);
    EXPECT_EQ(system->deviceVoiceCount(), 0);
    s->SetLoop(true);
    s->Play();
    // No frame runs between Play and this call or before the count is checked, so the count may
    // not depend on a later update.
    s->gameObject()->SetActive(false);
    EXPECT_EQ(system->deviceVoiceCount(), 0);
    EXPECT_LT(Rms(Hear(), 0), 1e-4);
}

}  // namespace

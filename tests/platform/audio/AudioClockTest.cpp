// Without a device (the null backend, or no audio system at all) voices still run on the game's
// real clock, so game logic that waits for the end of a clip behaves as with sound.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

using namespace kv;
using audio_test::Tone;

namespace {

// Runs each test twice: with an AudioSystem on the null backend, and with no audio system in the
// world. Both must give the same results, since neither has a device to say when a voice has
// ended.
class ClockTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The pause flag is static and outlives the world, so it is cleared before and after each
        // test to keep one test from freezing the next.
        AudioListener::SetPause(false);
        if (GetParam()) world.AddSubsystem<AudioSystem>(AudioBackend::Null);
        source = GameObject::Create("Source")->AddComponent<AudioSource>();
    }
    void TearDown() override { AudioListener::SetPause(false); }

    Log::Capture log;
    World world;
    AudioSource* source = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Backends, ClockTest, ::testing::Values(true, false),
                         [](const auto& test) { return test.param ? "NullSystem" : "NoSystem"; });

// Checks 0.05 s before and 0.05 s after the expected end, which leaves room for the frame steps.
TEST_P(ClockTest, PlayingEndsAfterTheClipLengthOverPitch) {
    struct Case {
        float pitch;
        float seconds;  // how long the half-second clip lasts
    };
    for (const Case c : {Case{1.0f, 0.5f}, Case{2.0f, 0.25f}, Case{0.5f, 1.0f}}) {
        SCOPED_TRACE(c.pitch);
        source->SetClip(Tone(440, 0.5));
        source->SetPitch(c.pitch);
        source->Play();
        world.RunFor(c.seconds - 0.05f);
        EXPECT_TRUE(source->isPlaying());
        // The position counts seconds of the clip, not of the clock: at pitch 2, 0.2 s of real
        // time puts it at 0.4.
        EXPECT_NEAR(source->time(), (c.seconds - 0.05f) * c.pitch, 0.02f);
        world.RunFor(0.1f);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(source->time(), 0.0f);
    }
}

TEST_P(ClockTest, LoopingNeverEndsAndWrapsItsTime) {
    source->SetClip(Tone(440, 0.5));
    source->SetLoop(true);
    source->Play();
    world.RunFor(1.2f);
    EXPECT_TRUE(source->isPlaying());
    // 1.2 s is two full passes of the half-second clip and 0.2 s of the third.
    EXPECT_NEAR(source->time(), 0.2f, 0.02f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(ClockTest, RealClockIgnoresTheTimeScale) {
    source->SetClip(Tone(440, 0.5));
    source->Play();
    // At scale 0 game time stands still, yet the half-second clip must be over after 0.6 s. The
    // scale is set through a static call, so it is put back before the check.
    Time::SetTimeScale(0.0f);
    world.RunFor(0.6f);
    Time::SetTimeScale(1.0f);
    EXPECT_FALSE(source->isPlaying());
}

// The two kinds of pause differ in what isPlaying reports: false after the source's own Pause,
// still true under the listener's. In both cases the second that passes must not move the position
// from 0.2.
TEST_P(ClockTest, PausesHoldThePosition) {
    source->SetClip(Tone(440, 0.5));
    source->Play();
    world.RunFor(0.2f);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    world.RunFor(1.0f);
    source->UnPause();
    EXPECT_NEAR(source->time(), 0.2f, 0.02f);

    AudioListener::SetPause(true);
    world.RunFor(1.0f);
    EXPECT_TRUE(source->isPlaying()) << "the global pause keeps voices playing, only still";
    AudioListener::SetPause(false);
    EXPECT_NEAR(source->time(), 0.2f, 0.02f);

    // 0.2 s were played before the pauses, so another 0.35 s passes the end at 0.5.
    world.RunFor(0.35f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(ClockTest, OneShotsRunOnTheirOwnAndLeaveTheClipAlone) {
    const AudioClipPtr clip = Tone(440, 1.0), shortShot = Tone(660, 0.2), longShot = Tone(880, 0.4);
    source->SetClip(clip);
    source->Play();
    source->PlayOneShot(shortShot);
    source->PlayOneShot(longShot, 0.5f);
    // The source's own clip is listed first, then the one-shots in the order they were started.
    EXPECT_EQ(source->PlayingClips(), (std::vector<AudioClipPtr>{clip, shortShot, longShot}));
    // At 0.3 s the 0.2 s shot is over and the 0.4 s one is not. By 0.5 s both are gone and the
    // main clip is untouched.
    world.RunFor(0.3f);
    EXPECT_EQ(source->PlayingClips(), (std::vector<AudioClipPtr>{clip, longShot}));
    world.RunFor(0.2f);
    EXPECT_EQ(source->voiceCount(), 1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);
}

// Play on an inactive object must start nothing and log why. Disabling the component later has to
// end the one-shot as well as the clip.
TEST_P(ClockTest, InactiveSourcesDoNotPlayAndDeactivationStopsEverything) {
    source->SetClip(Tone(440, 1.0));
    source->gameObject()->SetActive(false);
    source->Play();
    source->PlayOneShot(Tone(660, 1.0));
    EXPECT_EQ(source->voiceCount(), 0);
    EXPECT_TRUE(log.Contains("cannot play"));

    source->gameObject()->SetActive(true);
    source->SetPlayOnAwake(false);
    source->Play();
    source->PlayOneShot(Tone(660, 1.0));
    source->SetEnabled(false);
    EXPECT_EQ(source->voiceCount(), 0);
}

TEST_P(ClockTest, PlayOnAwakeStartsTheClipWhenTheSourceBecomesLive) {
    GameObject* go = GameObject::Create("Ambience");
    // Built inactive so that the clip is already set when the source first becomes live.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(Tone(440, 1.0));
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());

    auto* quiet = GameObject::Create("Quiet")->AddComponent<AudioSource>();
    quiet->SetPlayOnAwake(false);
    quiet->SetClip(Tone(440, 1.0));
    // Enabling again is another way to become live, and it must not start the clip while
    // play-on-awake is off.
    quiet->SetEnabled(false);
    quiet->SetEnabled(true);
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_P(ClockTest, CopiesTakeTheSettingsButNotTheVoices) {
    // With play-on-awake left on, the copy could start the clip by itself and hide whether a voice
    // had been copied.
    source->SetPlayOnAwake(false);
    source->SetClip(Tone(440, 1.0));
    source->SetVolume(0.3f);
    source->SetPitch(1.5f);
    source->SetSpatialBlend(1.0f);
    source->SetMinDistance(3.0f);
    source->Play();
    GameObject* copy = Instantiate(source->gameObject());
    auto* c = copy->GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->clip(), source->clip());
    EXPECT_FLOAT_EQ(c->volume(), 0.3f);
    EXPECT_FLOAT_EQ(c->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(c->spatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(c->minDistance(), 3.0f);
    EXPECT_FALSE(c->isPlaying());
    EXPECT_TRUE(source->isPlaying());
}

TEST_P(ClockTest, ChangingTheClipStopsItButNotTheOneShots) {
    source->SetClip(Tone(440, 1.0));
    source->Play();
    source->PlayOneShot(Tone(660, 1.0));
    source->SetClip(Tone(550, 1.0));
    EXPECT_FALSE(source->isPlaying());
    // The one remaining voice is the one-shot; the new clip waits for its own Play.
    EXPECT_EQ(source->voiceCount(), 1);
}

TEST(AudioSettings, OutOfRangeValuesAreClamped) {
    Log::Capture log;
    World world;
    auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
    s->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    s->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(s->volume(), 0.0f);
    s->SetSpatialBlend(2.0f);
    EXPECT_FLOAT_EQ(s->spatialBlend(), 1.0f);
    s->SetPitch(-2.0f);
    EXPECT_FLOAT_EQ(s->pitch(), 0.0f);
    // A NaN compares false with both limits, so a plain clamp could let it through. Pitch and
    // listener volume must still hold a usable number afterwards.
    s->SetPitch(std::nanf(""));
    EXPECT_FLOAT_EQ(s->pitch(), 0.0f);
    AudioListener::SetVolume(1.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

}  // namespace

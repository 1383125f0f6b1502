/*
 * Runs the sound manager in a bare world, frame by frame, and inspects the sources it drives
 * instead of listening to audio. Make builds the manager with its settings, the first frame or
 * StartMusic creates the music source, and Playlist records which clip that source holds over
 * time. Listener volume, pause, random state and the preference store are static and outlast a
 * test, so the fixture sets them afresh. The music source lives on an object of its own, so tests
 * that build several managers with music destroy both objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "flow/SoundManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"

using kv::AudioClipPtr;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A silent clip of the given length at a low rate (the clock is what these tests watch).
AudioClipPtr Clip(const char* name, float seconds) {
    // One channel at 8000 samples a second: 0.25 s becomes 2000 samples.
    return kv::AudioClip::Create(name, 1, 8000,
                                 std::vector<float>(static_cast<size_t>(seconds * 8000), 0.0f));
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::PlayerPrefs::SetStore(&prefs);
        kv::AudioListener::SetVolume(1.0f);
        kv::AudioListener::SetPause(false);
        kv::Random::InitState(7);
    }
    // prefs is a member of the fixture, so the static pointer to it is cleared before it is
    // destroyed.
    void TearDown() override { kv::PlayerPrefs::SetStore(nullptr); }

    // The manager's object as a scene would build it: its own source, then the manager.
    SoundManager* Make(std::vector<AudioClipPtr> music = {}, PlayMode mode = PlayMode::Order,
                       MusicStart start = MusicStart::Immediate) {
        kv::GameObject* go = kv::GameObject::Create("SoundManager");
        // The source comes first because the manager takes up the one on its object as soon as it
        // is added. The playlist settings can follow, since music does not start before the first
        // frame.
        go->AddComponent<kv::AudioSource>()->SetPlayOnAwake(false);
        auto* m = go->AddComponent<SoundManager>();
        m->backgroundMusic = std::move(music);
        m->playMode = mode;
        m->musicStart = start;
        return m;
    }

    // The clip the music source plays after each frame, for seconds.
    std::vector<AudioClipPtr> Playlist(SoundManager* m, float seconds) {
        std::vector<AudioClipPtr> changes;
        for (float t = 0.0f; t < seconds; t += kFrame) {
            world.Frame(kFrame);
            // There is no music source until music starts. After that only changes are kept, so a
            // track followed by itself makes one entry.
            if (!m->musicSource) continue;
            if (changes.empty() || changes.back() != m->musicSource->clip())
                changes.push_back(m->musicSource->clip());
        }
        return changes;
    }

    // Members are destroyed in reverse order, so the world and its objects go while prefs and the
    // log capture still exist.
    kv::Log::Capture log;
    kv::PrefStore prefs;
    kv::World world;
};

TEST_F(SoundManagerTest, PublishesItselfAndTakesItsOwnSource) {
    SoundManager* m = Make();
    EXPECT_EQ(SoundManager::instance.get(), m);
    EXPECT_EQ(m->audioSource.get(), m->GetComponent<kv::AudioSource>());
    kv::DestroyImmediate(m->gameObject());
    EXPECT_FALSE(SoundManager::instance);
}

TEST_F(SoundManagerTest, GlobalVolumeIsTheSavedMasterVolumeOrFull) {
    // A stored 0.0 has to count as a saved value and stay silent; only an absent key gives full
    // volume.
    const std::optional<float> cases[] = {std::nullopt, 0.75f, 0.0f, 1.0f};
    for (const std::optional<float>& stored : cases) {
        SCOPED_TRACE(stored ? std::to_string(*stored) : "absent");
        prefs.DeleteAll();
        if (stored) kv::PlayerPrefs::SetFloat("MasterVolume", *stored);
        kv::AudioListener::SetVolume(0.3f);
        SoundManager* m = Make();
        EXPECT_FLOAT_EQ(kv::AudioListener::volume(), stored.value_or(1.0f));
        // Paused at volume 0, resumed through SetVolume: back to the saved value, not to 1.0.
        kv::AudioListener::SetVolume(0.0f);
        m->SetVolume();
        EXPECT_FLOAT_EQ(kv::AudioListener::volume(), stored.value_or(1.0f));
        kv::DestroyImmediate(m->gameObject());
    }
}

TEST_F(SoundManagerTest, ASingleTrackLoopsAndIsNeverSwitched) {
    for (PlayMode mode : {PlayMode::Order, PlayMode::Random}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const AudioClipPtr track = Clip("only", 0.25f);
        SoundManager* m = Make({track}, mode);
        world.Frame(kFrame);
        ASSERT_TRUE(m->musicSource);
        EXPECT_TRUE(m->musicSource->loop());
        const double started = kv::Time::realtimeAsDouble();
        for (int i = 0; i < 90; ++i) {  // six times round the track
            world.Frame(kFrame);
            ASSERT_EQ(m->musicSource->clip(), track);
            ASSERT_TRUE(m->musicSource->isPlaying());
            // Never restarted: its position keeps running round the loop.
            const double expected = std::fmod(kv::Time::realtimeAsDouble() - started, 0.25);
            // Close to the loop point the two positions may lie on opposite sides, so they are
            // compared round the loop. Adding 0.25 keeps the dividend positive, and the extra
            // 0.001 leaves room for a position slightly behind. With a position of 0.2499 and
            // 0.0001 expected, 0.2498 + 0.251 = 0.5008, which leaves 0.0008, within 0.002 of
            // 0.001. The position may thus be about 1 ms behind or 2 ms ahead.
            ASSERT_NEAR(std::fmod(m->musicSource->time() - expected + 0.25 + 1e-3, 0.25), 1e-3, 2e-3)
                << "frame " << i;
        }
        EXPECT_EQ(m->lastTrack, 0);
        kv::DestroyImmediate(m->musicSource->gameObject());
        kv::DestroyImmediate(m->gameObject());
    }
}

TEST_F(SoundManagerTest, OrderPlaysTheListAndWraps) {
    const AudioClipPtr a = Clip("a", 0.2f), b = Clip("b", 0.2f), c = Clip("c", 0.2f);
    SoundManager* m = Make({a, b, c}, PlayMode::Order);
    const std::vector<AudioClipPtr> heard = Playlist(m, 1.3f);
    // In 1.3 s there is room for six tracks of 0.2 s and half of a seventh, so the list wraps
    // twice.
    EXPECT_EQ(heard, (std::vector<AudioClipPtr>{a, b, c, a, b, c, a}));
    EXPECT_FALSE(m->musicSource->loop());
    EXPECT_FLOAT_EQ(m->musicSource->spatialBlend(), 0.0f);
}

TEST_F(SoundManagerTest, RandomNeverRepeatsTheLastTrack) {
    const AudioClipPtr a = Clip("a", 0.1f), b = Clip("b", 0.1f), c = Clip("c", 0.1f);
    {
        SoundManager* m = Make({a, b}, PlayMode::Random);
        const std::vector<AudioClipPtr> heard = Playlist(m, 3.0f);
        // Playlist folds a repeat into one entry, so repeats would show as a short list. Thirty
        // tracks of 0.1 s fit into 3 s; if half the picks repeated, only about fifteen entries
        // would remain.
        ASSERT_GE(heard.size(), 25u);
        for (size_t i = 2; i < heard.size(); ++i) EXPECT_EQ(heard[i], heard[i - 2]) << "two tracks alternate";
        kv::DestroyImmediate(m->musicSource->gameObject());
        kv::DestroyImmediate(m->gameObject());
    }
    SoundManager* m = Make({a, b, c}, PlayMode::Random);
    const std::vector<AudioClipPtr> heard = Playlist(m, 4.0f);
    ASSERT_GE(heard.size(), 35u);
    int seen[3] = {0, 0, 0};
    for (size_t i = 0; i < heard.size(); ++i) {
        seen[heard[i] == a ? 0 : heard[i] == b ? 1 : 2]++;
        if (i > 0) {
            EXPECT_NE(heard[i], heard[i - 1]);
        }
    }
    // About forty picks over three tracks give each some thirteen turns, well above the limit of
    // five.
    for (int n : seen) EXPECT_GT(n, 5) << "every track comes round";
}

TEST_F(SoundManagerTest, MusicStartsOnTheFirstFrameOnlyWhenImmediate) {
    const struct {
        MusicStart start;
        bool startsAlone;
    } cases[] = {{MusicStart::Immediate, true},
                 {MusicStart::BeforeCountdown, false},
                 {MusicStart::AfterCountdown, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.start));
        SoundManager* m = Make({Clip("a", 1.0f), Clip("b", 1.0f)}, PlayMode::Order, c.start);
        EXPECT_EQ(kv::GameObject::Find("Background Music"), nullptr) << "not before the first frame";
        world.Frame(kFrame);
        world.Frame(kFrame);
        EXPECT_EQ(kv::GameObject::Find("Background Music") != nullptr, c.startsAlone);
        if (!c.startsAlone) m->StartMusic();  // the race does this at its moment
        ASSERT_TRUE(m->musicSource);
        EXPECT_EQ(m->musicSource->gameObject(), kv::GameObject::Find("Background Music"));
        EXPECT_TRUE(m->musicSource->isPlaying());
        // The next case looks the object up by name, so a leftover Background Music would be
        // mistaken for its own.
        kv::DestroyImmediate(m->musicSource->gameObject());
        kv::DestroyImmediate(m->gameObject());
    }
}

TEST_F(SoundManagerTest, MusicVolumeIsReappliedEveryFrame) {
    SoundManager* m = Make({Clip("a", 1.0f)});
    world.Frame(kFrame);
    EXPECT_FLOAT_EQ(m->musicSource->volume(), 0.25f);
    m->musicVolume = 0.6f;
    // Setting the source by hand does not last: the next frame copies musicVolume onto it again,
    // so a lasting change goes through musicVolume.
    m->musicSource->SetVolume(1.0f);
    world.Frame(kFrame);
    EXPECT_FLOAT_EQ(m->musicSource->volume(), 0.6f);
}

TEST_F(SoundManagerTest, AnEmptyPlaylistMakesNoMusicObject) {
    SoundManager* m = Make({});
    world.RunFor(0.5f);
    m->StartMusic();
    world.Frame(kFrame);
    EXPECT_FALSE(m->musicSource);
    EXPECT_EQ(kv::GameObject::Find("Background Music"), nullptr);
}

TEST_F(SoundManagerTest, PlaySoundPlaysEveryEntryOfThatExactName) {
    const AudioClipPtr win1 = Clip("win1", 1.0f), win2 = Clip("win2", 1.0f), button = Clip("button", 1.0f);
    SoundManager* m = Make();
    m->additionalGameSounds = {{"winSound", win1}, {"Button", button}, {"winSound", win2}};
    world.Frame(kFrame);

    // The second argument works inversely to the blend: true gives 0, a flat sound, and false
    // gives 1, a positional one.
    m->PlaySound("winSound", true);
    EXPECT_EQ(m->audioSource->PlayingClips(), (std::vector<AudioClipPtr>{win1, win2}));
    EXPECT_FLOAT_EQ(m->audioSource->spatialBlend(), 0.0f);

    m->PlaySound("Button", false);
    EXPECT_FLOAT_EQ(m->audioSource->spatialBlend(), 1.0f);
    // Names are matched with case, so button finds nothing although Button exists, and the empty
    // name matches no entry here. The clips last a second and no frame passes between the calls,
    // so the final list still holds the three that were started.
    m->PlaySound("button", true);
    m->PlaySound("", true);
    EXPECT_EQ(m->audioSource->PlayingClips(), (std::vector<AudioClipPtr>{win1, win2, button}));
}

TEST_F(SoundManagerTest, DefaultSoundsPlayFlatAndOverlap) {
    SoundManager* m = Make();
    m->defaultSounds.countdownSound = Clip("tick", 0.3f);
    world.Frame(kFrame);
    // Starting from a positional source shows that PlayDefaultSound itself sets the blend to 0.
    m->audioSource->SetSpatialBlend(1.0f);
    m->PlayDefaultSound(m->defaultSounds.countdownSound);
    m->PlayDefaultSound(m->defaultSounds.countdownSound);
    m->PlayDefaultSound(nullptr);  // a scene without that sound
    EXPECT_EQ(m->audioSource->voiceCount(), 2);
    EXPECT_FLOAT_EQ(m->audioSource->spatialBlend(), 0.0f);
    world.RunFor(0.35f);
    EXPECT_EQ(m->audioSource->voiceCount(), 0);
}

TEST_F(SoundManagerTest, PlayClipObjectIsPositionalAndGoneAfterTheClip) {
    SoundManager* m = Make();
    world.Frame(kFrame);
    m->PlayClip(Clip("crash", 0.5f), {1, 2, 3}, 0.7f, 3.0f);
    kv::GameObject* shot = kv::GameObject::Find("One shot audio");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->transform()->position(), kv::Vector3(1, 2, 3));
    auto* source = shot->GetComponent<kv::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->spatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(source->volume(), 0.7f);
    EXPECT_FLOAT_EQ(source->minDistance(), 3.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);

    // The checks fall at about 0.4 and 0.55 s, on either side of the clip's 0.5 s, so the object
    // must outlast neither its sound by more than a moment nor vanish while it plays.
    world.RunFor(0.4f);
    EXPECT_NE(kv::GameObject::Find("One shot audio"), nullptr);
    world.RunFor(0.15f);
    EXPECT_EQ(kv::GameObject::Find("One shot audio"), nullptr);
}

}  // namespace

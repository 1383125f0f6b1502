/*
 * Checks that a full-screen advert stops the game clock and the sound while it is up and then
 * gives back what the game had set. Time scale, volume and mute are process-wide, so each test
 * sets them, shows an advert, closes it through its button and compares. The parameterised test
 * repeats this for several starting states; the other two cover a pause made in the same frame and
 * an advert that is not loaded.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/ads/AdTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"

using kv::AudioListener;
using kv::MuteReason;
using kv::Time;
using kv::ads::AdRequest;

namespace {

struct GameState {
    const char* what;
    bool rewarded;  // the advert: a rewarded video, or an interstitial
    float timeScale;
    bool gameMuted;
    float volume;
    // Lets GoogleTest print the state's name in place of its raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const GameState& g) { return out << g.what; }
};

// Shared by TEST_P and TEST_F tests. GetParam() is valid in the former alone, so Loaded() takes
// the kind of advert as an argument.
class FullScreenPause : public kvtest::AdWorldTest, public ::testing::WithParamInterface<GameState> {
protected:
    std::shared_ptr<kv::ads::FullScreenAd> Loaded(bool rewarded) {
        std::shared_ptr<kv::ads::FullScreenAd> ad;
        if (rewarded)
            ad = network->CreateRewardedAd("unit");
        else
            ad = network->CreateInterstitialAd("unit");
        ad->LoadAd(AdRequest{});
        // Longer than the simulated load time of 0.5 s.
        Step(0.6f);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }
    std::shared_ptr<kv::ads::FullScreenAd> LoadedInterstitial() { return Loaded(false); }
};

TEST_P(FullScreenPause, PausesAndMutesWhileShownAndRestoresTheGameAsItWas) {
    const GameState& g = GetParam();
    auto ad = Loaded(g.rewarded);
    // Set after loading, so the starting state is in place just before Show().
    Time::SetTimeScale(g.timeScale);
    AudioListener::SetVolume(g.volume);
    AudioListener::SetMute(g.gameMuted, MuteReason::Game);

    ad->Show();
    Frame();
    EXPECT_EQ(Time::timeScale(), 0.0f) << g.what;
    EXPECT_TRUE(AudioListener::mute()) << g.what;
    const float clock = Time::time();
    // The advert's own countdown must run on while the game clock stands still, or the
    // interstitial's 3 s close delay would not end. A rewarded video, 5 s long, is closed early
    // here.
    Step(3.1f);
    EXPECT_EQ(Time::time(), clock) << g.what << ": the game clock stands still under the advert";

    ASSERT_TRUE(Click(g.rewarded ? "CloseTestRewardedVideo" : "CloseTestInterstitial"));
    // No frame runs between the click and these checks, so the state has to be restored within the
    // click itself.
    EXPECT_EQ(Time::timeScale(), g.timeScale) << g.what;
    EXPECT_EQ(AudioListener::mute(), g.gameMuted) << g.what;
    EXPECT_EQ(AudioListener::volume(), g.volume) << g.what;
    Step(0.5f);
    // Game time resumes at the restored scale: 0.5 s at scale 0.5 adds 0.25 s, and a paused game
    // adds nothing. The tolerance is slightly more than one frame.
    EXPECT_NEAR(Time::time() - clock, 0.5f * g.timeScale, 0.02f) << g.what;
    // The fixture does not reset scale or volume, so they are put back for later tests.
    Time::SetTimeScale(1.0f);
    AudioListener::SetVolume(1.0f);
}

INSTANTIATE_TEST_SUITE_P(StartingStates, FullScreenPause,
                         ::testing::Values(GameState{"running", false, 1.0f, false, 0.8f},
                                           GameState{"already paused", false, 0.0f, false, 0.3f},
                                           GameState{"slowed and muted", false, 0.5f, true, 1.0f},
                                           GameState{"video over a running game", true, 1.0f, false, 0.8f},
                                           GameState{"video over a paused game", true, 0.0f, true, 0.5f}));

// Pausing a race asks for an interstitial and then pauses the race itself in the same frame: the
// race's pause, not the running game before it, comes back when the advert closes.
TEST_F(FullScreenPause, APauseMadeInTheFrameOfTheShowIsWhatComesBack) {
    auto ad = LoadedInterstitial();
    Time::SetTimeScale(1.0f);
    ad->Show();
    // The order matters: the pause comes after Show() but before the next frame, so the scale to
    // restore must not be fixed at the moment of Show().
    Time::SetTimeScale(0.0f);
    Step(3.1f);
    ASSERT_TRUE(Click("CloseTestInterstitial"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(AudioListener::mute());
    Time::SetTimeScale(1.0f);
}

TEST_F(FullScreenPause, AnAdvertThatCannotShowLeavesTheGameAlone) {
    auto ad = network->CreateInterstitialAd("unit");  // never loaded
    ad->Show();
    Step(0.1f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AudioListener::mute());
}

}  // namespace

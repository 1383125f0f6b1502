// The start: what starts the countdown, its exact sequence and timing, the start itself (once per
// race), the autopilot hand-over, and pausing.
#include "platform/audio/AudioListener.h"
#include "race/RaceRig.h"
#include "state/PrefKeys.h"
#include "vehicle/OpponentControl.h"
#include "vehicle/PlayerControl.h"

using kv::PlayerPrefs;
using racetest::RaceRig;

namespace {

class Start : public RaceRig {
protected:
    // Settings go in through configure because the countdown may already be running when this
    // returns, too late to change its delay or start number.
    void Spawn(const std::function<void(RaceManager&)>& configure = {}) {
        Route();
        Grid(4);
        Templates(3);
        Build(configure);
    }
    // The countdown texts with their times since `from`, as "text@seconds" rounded to 0.01 s.
    std::vector<std::string> Sequence(float from) const {
        std::vector<std::string> out;
        // A cleared text is written as "<empty>", so the moment the HUD goes blank shows up in the
        // sequence.
        for (const racetest::TimedText& t : hud->countdown) {
            char at[32];
            std::snprintf(at, sizeof at, "%.2f", t.at - from);
            out.push_back((t.text.empty() ? "<empty>" : t.text) + "@" + at);
        }
        return out;
    }
};

TEST_F(Start, TheCountdownSaysThreeTwoOneGoOneSecondApartAfterItsDelay) {
    // With -1 no help is pending, so building the race starts the countdown without any further
    // call.
    PlayerPrefs::SetInt(Keys::kNeedHelp, -1);
    Spawn();
    const float begun = kv::Time::time();
    EXPECT_EQ(race->_raceState, RaceState::Racing) << "Racing from the countdown's start, before GO!";
    EXPECT_TRUE(race->StartEnigneSound);
    EXPECT_EQ(cameras->switches, std::vector<std::string>{"player"});
    Run(3.9f);
    EXPECT_FALSE(race->raceStarted);
    EXPECT_TRUE(hud->countdown.empty()) << "nothing shows during the 3 s delay and the first tick";
    // This brings the total to 8.9 s, enough to include the clearing of GO! at about 8 s.
    Run(5.0f);
    // Ticks fall on the frame where less than 0.01 s is left; GO! comes one frame after the tick
    // that reaches 0, and the text clears 1 s later.
    const float f = racetest::kFrame;
    auto at = [&](float seconds) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", seconds);
        return std::string(buf);
    };
    // At 60 frames per second this is about 3.98, so the expected texts are 3 at 4.00, 2 at 5.00,
    // 1 at 6.00, GO! at 7.02 and the clear at 8.02.
    float three = 3.0f + 59 * f;  // the 60th frame of the first second (the first one starts the routine)
    EXPECT_EQ(
        Sequence(begun - f),
        (std::vector<std::string>{"3@" + at(three + f), "2@" + at(three + 61 * f), "1@" + at(three + 121 * f),
                                  "GO!@" + at(three + 182 * f), "<empty>@" + at(three + 242 * f)}));
    EXPECT_TRUE(race->raceStarted);
}

TEST_F(Start, FromZeroGoFollowsTheDelayAndOneTickWithNoNumber) {
    PlayerPrefs::SetInt(Keys::kNeedHelp, -1);
    Spawn([](RaceManager& r) {
        r.countdownFrom = 0;
        r.countdownDelay = 1.0f;
    });
    // One second of delay and one tick of about a second put GO! near 2 s, inside this run.
    Run(2.5f);
    ASSERT_FALSE(hud->countdown.empty());
    EXPECT_EQ(hud->countdown.front().text, "GO!");
    EXPECT_TRUE(race->raceStarted);
}

TEST_F(Start, WhatStartsTheCountdown) {
    struct Case {
        const char* what;
        // Absent and -1 are different cases: an absent value means help is still undecided and
        // holds the countdown back.
        int needhelp;  // 99: absent
        RaceType type;
        bool startingGrid;
        bool counts;
    };
    const Case cases[] = {
        {"no help pending", -1, RaceType::Circuit, false, true},
        {"help not settled yet", 99, RaceType::Circuit, false, false},
        {"help mode", 1, RaceType::Circuit, false, false},
        {"the grid view waits for the HUD", -1, RaceType::Circuit, true, false},
        {"a time trial never counts down", -1, RaceType::TimeTrial, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.DeleteAll();
        Fresh();
        if (c.needhelp != 99) PlayerPrefs::SetInt(Keys::kNeedHelp, c.needhelp);
        Spawn([&](RaceManager& r) {
            r._raceType = c.type;
            r.showStartingGrid = c.startingGrid;
            r.countdownDelay = 0.5f;
        });
        // A countdown with a 0.5 s delay reaches GO! after about 4.5 s, so one that has not
        // started the race by 6 s was never begun.
        Run(6.0f);
        EXPECT_EQ(race->raceStarted, c.counts);
        // A time trial's own start puts the race in Racing at once; its clock starts on the line.
        const bool timeTrial = c.type == RaceType::TimeTrial;
        // A time trial is in Racing while raceStarted is still false, so the two have to be
        // checked separately.
        EXPECT_EQ(race->_raceState, c.counts || timeTrial ? RaceState::Racing : RaceState::StartingGrid);
        EXPECT_EQ(!hud->countdown.empty(), c.counts);
        if (c.startingGrid) {
            EXPECT_EQ(cameras->switches, std::vector<std::string>{"grid"});
        }
    }
}

TEST_F(Start, TheCountdownAndTheStartRunOncePerRace) {
    PlayerPrefs::SetInt(Keys::kNeedHelp, -1);
    Spawn([](RaceManager& r) {
        r._raceType = RaceType::Elimination;
        r.countdownDelay = 0.5f;
    });
    // The first countdown is still under way at this point, so the two further requests overlap
    // with it.
    Run(2.0f);
    race->StartCountdown(0.1f);  // e.g. the nitro pop-up closing late
    // This runs the routine directly, without StartCountdown, so a repeat has to be stopped on
    // this path as well.
    race->StartCoroutine(race->Countdown(0.0f));
    Run(5.0f);
    ASSERT_TRUE(race->raceStarted);
    // A direct second start must not enter the four racers in the elimination list again.
    race->StartRace();
    int gos = 0;
    for (const racetest::TimedText& t : hud->countdown) gos += t.text == "GO!";
    EXPECT_EQ(gos, 1);
    EXPECT_EQ(race->eliminationList.size(), 4u) << "every racer once in the elimination list";
}

TEST_F(Start, AtGoEveryBikeBecomesControllableAndTheAutopilotTakesThePlayersBike) {
    // The flag is set before the race exists and is acted on at the start, when the player's bike
    // gets its OpponentControl.
    RaceManager::SetAutopilot(true);
    Started(2);
    EXPECT_TRUE(RaceManager::autopilot);
    Statistics* player = Player();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->GetComponent<OpponentControl>(), nullptr)
        << "the computer rider rides the player's bike";
    RaceManager::SetAutopilot(false);
    // Handing back disables the OpponentControl but leaves it on the bike, so code that looks for
    // it must check enabled() too.
    EXPECT_FALSE(player->GetComponent<OpponentControl>()->enabled()) << "and hands it back";
    EXPECT_NE(player->GetComponent<PlayerControl>(), nullptr) << "the player's controls come back";
}

TEST_F(Start, PauseStopsTimeAndSoundAndResumeRestoresThem) {
    Started(1);
    PlayerPrefs::SetFloat(Keys::kMasterVolume, 0.6f);
    race->PauseRace();
    EXPECT_EQ(race->_raceState, RaceState::Paused);
    EXPECT_FLOAT_EQ(kv::Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(kv::AudioListener::volume(), 0.0f);
    // PauseRace is a toggle: the same call resumes a paused race.
    race->PauseRace();
    EXPECT_EQ(race->_raceState, RaceState::Racing);
    EXPECT_FLOAT_EQ(kv::Time::timeScale(), 1.0f);
}

TEST_F(Start, PauseActsOnlyWhileTheRaceRunsOrIsPaused) {
    for (RaceState s : {RaceState::KnockedOut, RaceState::Complete, RaceState::Replay}) {
        SCOPED_TRACE(RaceStateName(s));
        Fresh();
        Started(1);
        // The state is forced on a running race, so the state alone decides that the call is
        // ignored.
        race->_raceState = s;
        race->PauseRace();
        EXPECT_EQ(race->_raceState, s);
        EXPECT_FLOAT_EQ(kv::Time::timeScale(), 1.0f);
    }
    Fresh();
    Started(1);
    // The state is still Racing here, so raceCompleted by itself has to block the pause.
    race->raceCompleted = true;  // the player's finish, before the results show
    race->PauseRace();
    EXPECT_EQ(race->_raceState, RaceState::Racing);
}

TEST_F(Start, HelpModePauseKeepsTimeRunningAndItsResumeStartsTheCountdown) {
    PlayerPrefs::SetInt(Keys::kNeedHelp, 1);
    Spawn([](RaceManager& r) { r.countdownDelay = 3.0f; });
    // With help on, no countdown begins and the race waits in StartingGrid, where a pause is still
    // accepted.
    Run(1.0f);
    ASSERT_EQ(race->_raceState, RaceState::StartingGrid);
    race->PauseRace();
    EXPECT_EQ(race->_raceState, RaceState::Paused);
    EXPECT_FLOAT_EQ(kv::Time::timeScale(), 1.0f);
    // Resuming from help also settles the preference to -1.
    race->PauseRace();
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kNeedHelp), -1);
    // With a 0.1 s delay GO! comes after about 4.1 s; the configured 3 s would put it near 7 s,
    // after this run ends.
    Run(5.0f);
    EXPECT_TRUE(race->raceStarted) << "the resume's countdown runs with its 0.1 s delay";
}

}  // namespace

// The race's end for the player: the reward handed to the results panel, the unlock table of the
// career, the celebration or the loss, once per race; knock-outs with their texts and fail hint;
// the elimination clock only while racing.
#include <gtest/gtest.h>

#include "RaceRig.h"
#include "platform/tween/Tween.h"
#include "race/RaceEndLinks.h"
#include "race/TimeTrialConfig.h"

namespace {

using racetest::RaceRig;

// Records what the race's end asks of the results panels.
class RecordingResults : public kv::Behaviour, public IRaceResults {
public:
    std::vector<std::pair<int, int>> rewards;  // (currency, position)
    std::string finished;
    // Counts the calls, so hiding the panel twice would show up as 2.
    int hidden = 0;
    bool hint = false;
    // Amounts in the order they arrive; back() is what the hint shows now.
    std::vector<float> fills;
    // Counts only the calls that show the hint, so hiding it at the end leaves the number alone.
    int hintShows = 0;
    void SetRewardText(int currency, int pos) override { rewards.emplace_back(currency, pos); }
    void SetFinishedText(const std::string& word) override { finished = word; }
    void DisableRacePanelChildren() override { ++hidden; }
    void ScreenFadeOut(float) override {}
    void ShowFailHint(bool shown) override {
        hint = shown;
        if (shown) ++hintShows;
    }
    void SetFailHintFill(float amount) override { fills.push_back(amount); }
};

// Runs a race to its end, mostly by calling EndRace, KnockoutRacer or MakeFaillForcily directly,
// and checks what reaches the results panel, the preferences and the race state. Race links the
// career callbacks to the members below and puts a RecordingResults into the world before the race
// starts. Panel calls and unlocks happen at once, while the race state follows 2 s later, so the
// tests check the first group before they let time run.
class RaceEndTest : public RaceRig {
protected:
    int mode = 1, reward = 100;
    // Set by the callback and cleared by nothing in the fixture, so a test with several cases
    // resets it for each.
    bool comingForMode = false;
    RecordingResults* results = nullptr;

    // Reset is called on the class, not on an object, so it runs after the test as well as before
    // each race to keep one test's links out of the next.
    ~RaceEndTest() override { RaceEndLinks::Reset(); }

    RaceManager* Race(int opponents, const std::function<void(RaceManager&)>& configure = {}) {
        RaceEndLinks::Reset();
        CareerLink::currentMode = [this] { return mode; };
        CareerLink::currentLevelReward = [this] { return reward; };
        CareerLink::setComingForMode = [this] { comingForMode = true; };
        {
            // The inner braces end this build scope before Started sets up the race.
            kv::World::BuildScope scope(*world);
            results = kv::GameObject::Create("Results")->AddComponent<RecordingResults>();
        }
        return Started(opponents, configure);
    }
};

TEST_F(RaceEndTest, TheFinishPaysTheLevelsRewardAndOpensTheNextLevelOnAPodiumOfTheNewest) {
    struct Case {
        const char* what;
        int mode, level, rank;
        // These are the values stored before the finish. With -1 the beach key is not written at
        // all, which differs from a stored 0 or 1: a podium on stadium 4 then opens beach at 1 and
        // sets comingForMode, while level 8 with beach at 2 leaves it at 2.
        int stadium, beach;  // counters before (beach -1: absent)
        int stadiumAfter, beachAfter;
        bool comingForMode;
        RaceState end;
        const char* text;
    };
    const Case cases[] = {
        {"third on the newest stadium level 4", 1, 4, 3, 4, -1, 5, 1, true, RaceState::Complete,
         "RACE COMPLETED"},
        {"first on level 2 with 7 open", 1, 2, 1, 7, -1, 7, 0, false, RaceState::Complete, "RACE COMPLETED"},
        {"fourth on the newest level", 1, 5, 4, 5, 1, 5, 1, false, RaceState::KnockedOut,
         "You lost the race"},
        {"podium of stadium 8 with beach open", 1, 8, 2, 8, 2, 9, 2, false, RaceState::Complete,
         "RACE COMPLETED"},
        {"a forced failure's rank 6", 1, 3, 6, 3, -1, 3, 0, false, RaceState::KnockedOut,
         "You lost the race"},
        {"first on level 20 of 20", 1, 20, 1, 20, 1, 20, 1, false, RaceState::Complete, "RACE COMPLETED"},
    };
    // A counter moves only for a podium on the newest level: level 4 with 4 open gives 5, level 2
    // with 7 open stays at 7, fourth place on level 5 stays at 5, and level 20 has nothing after
    // it to open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        prefs.DeleteAll();
        kv::PlayerPrefs::SetInt("UnlockedLevels", c.stadium);
        if (c.beach >= 0) kv::PlayerPrefs::SetInt("UnlockedLevels_beach", c.beach);
        mode = c.mode;
        level = c.level;
        comingForMode = false;
        Race(2);
        race->EndRace(c.rank);
        ASSERT_EQ(results->rewards.size(), 1u);
        // The full reward is passed with the rank, not a share already worked out.
        EXPECT_EQ(results->rewards[0], std::make_pair(reward, c.rank)) << "the panel works out the share";
        EXPECT_EQ(results->finished, c.text);
        EXPECT_EQ(results->hidden, 1);
        // Read before any time runs, so an unlock that waited for the state change would fail
        // here.
        EXPECT_EQ(kv::PlayerPrefs::GetInt("UnlockedLevels", 1), c.stadiumAfter) << "written at the finish";
        EXPECT_EQ(kv::PlayerPrefs::GetInt("UnlockedLevels_beach", 0), c.beachAfter);
        EXPECT_EQ(comingForMode, c.comingForMode);
        // 1.9 s and then 0.2 s more put one check on either side of the 2 s delay.
        Run(1.9f);
        EXPECT_EQ(race->_raceState, RaceState::Racing) << "the state waits 2 s";
        Run(0.2f);
        EXPECT_EQ(race->_raceState, c.end);
        EXPECT_EQ(RaceResult::Of(race).finalRank, c.rank);
    }
}

TEST_F(RaceEndTest, TheRaceEndsOnceWhateverComesAfter) {
    Race(2);
    race->EndRace(2);
    // A better rank after the end must neither pay again nor replace the rank already recorded.
    race->EndRace(1);
    race->MakeFaillForcily();
    EXPECT_EQ(results->rewards.size(), 1u);
    EXPECT_EQ(RaceResult::Of(race).finalRank, 2);
    Run(2.5f);
    EXPECT_EQ(race->_raceState, RaceState::Complete);
    EXPECT_EQ(hud->panelUpdates > 0, true);

    Fresh();
    Race(2);
    race->MakeFaillForcily();
    race->MakeFaillForcily();
    EXPECT_EQ(results->rewards.size(), 1u);
    // A forced failure reports rank 6 even though only three racers are in the race; that puts it
    // off the podium whatever the field.
    EXPECT_EQ(results->rewards[0].second, 6);
}

TEST_F(RaceEndTest, EveryKnockOutTextByRaceType) {
    struct Case {
        RaceType type;
        const char* title;
        const char* reason;
        const char* suffix;
    };
    const Case cases[] = {
        {RaceType::LapKnockout, "KNOCKED OUT", "You were knocked out of the race.", " knocked out."},
        {RaceType::Elimination, "ELIMINATED", "You were eliminated from the race.", " eliminated."},
        {RaceType::Checkpoints, "TIMED OUT", "You ran out of time.", " timed out."},
        {RaceType::Circuit, "TIMED OUT", "You ran out of time.", " timed out."},
    };
    // Circuit has no knock-out wording of its own and shares the text of a race against the clock.
    for (const Case& c : cases) {
        SCOPED_TRACE(RaceTypeName(c.type));
        Fresh();
        Race(2, [&](RaceManager& r) { r._raceType = c.type; });
        race->_raceType = c.type;  // the race-type rules may have set their own
        race->KnockoutRacer(Player());
        EXPECT_TRUE(hud->Shown(std::string("you") + c.suffix));
        // The message appears twice, once addressed to the player as "you" and once with the
        // racer's name.
        EXPECT_TRUE(hud->Shown(Player()->racerDetails.racerName + c.suffix));
        race->KnockoutRacer(Player());  // a second call changes nothing
        Run(2.1f);
        EXPECT_EQ(race->_raceState, RaceState::KnockedOut);
        EXPECT_EQ(hud->failTitle, c.title);
        EXPECT_EQ(hud->failReason, c.reason);
        // Still 1 after two calls, so the repeated knock-out did not start the hint again.
        EXPECT_EQ(results->hintShows, 1);
    }
}

// The hint fills until 0.5 s, stays full until 1.5 s and is drained at 2.0 s. The checks fall at
// 0.6, 1.6 and 2.1 s, just after each of these points.
TEST_F(RaceEndTest, TheFailHintFillsDrainsAndHidesOnItsTweensCompletion) {
    Race(2);
    race->KnockoutRacer(Player());
    EXPECT_TRUE(results->hint);
    Run(0.6f);
    // Has to stop the test when nothing was recorded, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(results->fills.empty());
    EXPECT_FLOAT_EQ(results->fills.back(), 1.0f) << "filled by 0.5 s";
    EXPECT_TRUE(results->hint);
    Run(1.0f);
    EXPECT_TRUE(results->hint) << "draining from 1.5 s";
    Run(0.5f);
    EXPECT_FALSE(results->hint) << "gone by 2.0 s";
    EXPECT_FLOAT_EQ(results->fills.back(), 0.0f);
}

TEST_F(RaceEndTest, TheEliminationClockKnocksOutEveryThirtySecondsOnlyWhileRacing) {
    Race(3, [](RaceManager& r) { r._raceType = RaceType::Elimination; });
    race->_raceType = RaceType::Elimination;
    // Set to the full time once the race is running, so that time spent on the start does not
    // shift the 30 s marks.
    race->eliminationCounter = race->eliminationTime;
    // Asks for the racers on each call instead of keeping a list, so it still works on the second
    // race after Fresh().
    auto out = [&] {
        int n = 0;
        for (Statistics* s : Opponents()) n += s->knockedOut ? 1 : 0;
        return n + (Player()->knockedOut ? 1 : 0);
    };
    // The player leads: the others go at 30, 60 and 90 s.
    Place(Player(), 50.0f);
    float elapsed = 0.0f;  // s since the clock was set
    // Takes a time since the clock was set and runs only the difference, so the checks land at
    // 29.5, 30.5, 59.5, 60.5, 89.5 and 90.5 s.
    auto runTo = [&](float t) {
        Run(t - elapsed);
        elapsed = t;
    };
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k * 30);
        runTo(30.0f * static_cast<float>(k) - 0.5f);
        EXPECT_EQ(out(), k - 1);
        runTo(30.0f * static_cast<float>(k) + 0.5f);
        EXPECT_EQ(out(), k);
    }
    // The third knock-out removes the last opponent, and the race completes without the player
    // reaching a finish.
    EXPECT_TRUE(race->raceCompleted) << "the player, left alone, ends the race";

    Fresh();
    Race(3, [](RaceManager& r) { r._raceType = RaceType::Elimination; });
    race->_raceType = RaceType::Elimination;
    race->_raceState = RaceState::Replay;
    // Almost run out, so a clock that counted in this state would knock a racer out well within
    // the second that follows.
    race->eliminationCounter = 0.01f;
    Run(1.0f);
    EXPECT_EQ(out(), 0) << "no elimination outside the race";
}

}  // namespace

namespace {

TEST_F(RaceEndTest, ATimeTrialStartsOnTheLineNotAtSceneStart) {
    // The same value the level manager leaves behind when no help page is shown, so no help pop-up
    // is pending.
    kv::PlayerPrefs::SetInt("needhelp", -1);
    RaceEndLinks::Reset();
    Route();
    Grid(1);
    Templates(0);
    kv::GameObject* finish = FinishLine();
    Build([](RaceManager& r) {
        r._raceType = RaceType::TimeTrial;
        // Matches the grid of one place and the absence of opponent templates set up above.
        r.totalRacers = 1;
    });
    Frames(2);
    auto* trial = Player()->GetComponent<TimeTrialConfig>();
    ASSERT_NE(trial, nullptr) << "the time trial's start rides on the player's bike";
    // The state is already Racing while raceStarted is still false. The clocks follow raceStarted,
    // so the approach to the line costs no time.
    EXPECT_EQ(race->_raceState, RaceState::Racing);
    EXPECT_TRUE(hud->Shown("Auto Drive...")) << "auto drive is on by default";
    Run(3.0f);
    EXPECT_FALSE(race->raceStarted) << "nothing counts before the line";
    EXPECT_FLOAT_EQ(Player()->totalTimeCounter, 0.0f);
    // The racer record and the time trial's start are separate components on one bike, so a single
    // crossing has to be delivered to both.
    Player()->OnTriggerEnter(finish->GetComponent<kv::Collider>());  // the racer record's own handler
    trial->OnTriggerEnter(finish->GetComponent<kv::Collider>());
    EXPECT_TRUE(race->raceStarted);
    EXPECT_EQ(race->countdownText, "GO!");
    // A crossing of the line normally ends a lap, but this one opens the first, so the count must
    // stay at 1.
    EXPECT_EQ(Player()->lap, 1) << "the first crossing counts no lap";
    trial->OnTriggerEnter(finish->GetComponent<kv::Collider>());  // a second crossing restarts nothing
    Run(1.1f);
    EXPECT_EQ(race->countdownText, "");
    // Checked after 1.1 s because the component stays until the "GO!" text has been cleared.
    EXPECT_EQ(Player()->GetComponent<TimeTrialConfig>(), nullptr)
        << "its work done, the start removes itself";
}

}  // namespace

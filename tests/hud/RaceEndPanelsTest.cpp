// The end-of-race flow on the HUD: the reward shares and position labels, the double-reward
// count-up (paid once), and the ways out of a paused race, each of which leaves the game running
// at full speed and at the stored volume.
#include <gtest/gtest.h>

#include "HudRig.h"
#include "flow/LoadingScene.h"
#include "flow/SceneNames.h"
#include "hud/RaceEndPanels.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Format.h"
#include "race/RaceEndLinks.h"
#include "state/PlayerData.h"

namespace {

using hudtest::HudRig;

// Runs the end-of-race panels on top of the HUD rig and reads back the currency, the labels, the
// two panels, the scene loads and the pause state. SetUp registers recording scenes and zeroes the
// balance, then Build makes the race, the HUD and the panels. SetRewardText must come before the
// doubling or the skip, because it credits the share and leaves it in TempCoins, which the
// doubling starts from. Currency, the time scale and the menu callback are static and outlive a
// world, so the destructor puts them back.
class RaceEnd : public HudRig {
protected:
    RaceEndPanels* end = nullptr;
    kv::GameObject* complete = nullptr;
    kv::GameObject* popup = nullptr;
    std::vector<std::string> loaded;  // scenes opened, in order

    ~RaceEnd() override {
        RaceEndLinks::Reset();
        MenuReturn::setComingForLevels = nullptr;
        PlayerData::currency = 0;
        kv::Time::SetTimeScale(1.0f);
    }

    // Tests that call Restart must call this again by hand: the new world has no scenes
    // registered, and the balance carries over from the world before.
    void SetUp() override {
        loaded.clear();
        for (const char* name : {SceneNames::kLoading, SceneNames::kMenu, "RaceUnderTest"})
            world->RegisterScene(name, -1, [this, name](kv::Scene&) { loaded.push_back(name); });
        PlayerData::currency = 0;
        kv::PlayerPrefs::SetInt("Currency", 0);
    }

    // A race of four with the player at `rank`, the HUD and its end-of-race panels.
    void Build(int rank = 2) {
        // Race comes before Hud because Hud hands the player's record `me`, set by Race, to the
        // RaceUI.
        Race(RaceType::Circuit, 4, rank);
        // The callback runs before the HUD's first frame, so the end panels and their labels are
        // linked by the time it starts.
        Hud([&](RaceUI& h) {
            end = h.gameObject()->AddComponent<RaceEndPanels>();
            end->rewardTexts = {Label(h.gameObject(), "reward"), Label(h.gameObject(), "pos"),
                                Label(h.gameObject(), "posTag")};
            h.TotalCurrencytxt = Label(h.gameObject(), "total");
            h.Currentlvltxt = Label(h.gameObject(), "level");
            h.doubleCoinsTxt = Label(h.gameObject(), "double");
            complete = kv::GameObject::Create("complete");
            popup = kv::GameObject::Create("popup");
            h.raceCompletePanel = complete;
            h.preLCScoreDoublePopup = popup;
        });
    }
};

TEST_F(RaceEnd, ThePodiumIsPaidItsShareAndThePositionReadsWithItsSuffix) {
    struct Case {
        int reward, pos, paid;
        const char* suffix;
    };
    // First place gets the whole reward, second three quarters, third half, and later places
    // nothing. Fractions are dropped: of 101, second gets 75 from 75.75 and third gets 50 from
    // 50.5.
    const Case cases[] = {{100, 1, 100, "st"}, {100, 2, 75, "nd"}, {100, 3, 50, "rd"}, {100, 4, 0, "th"},
                          {101, 2, 75, "nd"},  {101, 3, 50, "rd"}, {100, 6, 0, "th"}};
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reward " << c.reward << ", position " << c.pos);
        // Both the live balance and the stored one go back to 1000, so the payments of earlier
        // cases don't add up.
        PlayerData::currency = 1000;
        kv::PlayerPrefs::SetInt("Currency", 1000);
        end->SetRewardText(c.reward, c.pos);
        EXPECT_EQ(PlayerData::GetCurrency(), 1000 + c.paid);
        EXPECT_EQ(hud->TempCoins, c.paid);
        EXPECT_EQ(Text(end->rewardTexts.rewardCurrency), "$" + std::to_string(c.paid));
        EXPECT_EQ(Text(end->rewardTexts.RacePosTxt), std::to_string(c.pos));
        EXPECT_EQ(Text(end->rewardTexts.racePosTag), c.suffix);
        EXPECT_EQ(Text(hud->TotalCurrencytxt), "$" + kv::FormatN0(static_cast<long long>(1000 + c.paid)));
    }
}

TEST_F(RaceEnd, OrdinalSuffixesOfTheTeensAndTwenties) {
    const std::pair<int, const char*> cases[] = {{11, "th"}, {12, "th"}, {13, "th"}, {21, "st"},
                                                 {22, "nd"}, {23, "rd"}, {31, "th"}};
    for (const auto& [pos, suffix] : cases) {
        SCOPED_TRACE(pos);
        // The suffix comes from the number alone through a static method, so no race or HUD is
        // built here.
        EXPECT_EQ(RaceEndPanels::OrdinalSuffix(pos), suffix);
    }
}

TEST_F(RaceEnd, DoublingCountsUpPaysTheSecondHalfOnceAndShowsTheCompleteScreen) {
    Build();
    end->SetRewardText(100, 2);  // 75 credited
    end->showPreLCScoreDouble();
    EXPECT_EQ(Text(hud->doubleCoinsTxt), " 75");
    EXPECT_TRUE(popup->activeSelf());
    // The panel was created active, so it is hidden first; otherwise its showing at the end of the
    // count-up would prove nothing.
    complete->SetActive(false);
    ASSERT_TRUE(end->OnDoubleRewardSuccess());
    // TempCoins takes the doubled amount at once, while the balance waits for the count-up to
    // finish.
    EXPECT_EQ(hud->TempCoins, 150);
    Frames(1);
    EXPECT_EQ(Text(hud->doubleCoinsTxt), "125") << "the first step of the count-up";
    EXPECT_EQ(PlayerData::GetCurrency(), 75) << "nothing more before the count-up ends";
    Frames(1);
    // The label went from 75 to 125 in one frame; another step of 50 would give 175, so it stops
    // at the target of 150.
    EXPECT_EQ(Text(hud->doubleCoinsTxt), "150");
    EXPECT_EQ(PlayerData::GetCurrency(), 150);
    EXPECT_EQ(Text(end->rewardTexts.rewardCurrency), "$150");
    EXPECT_TRUE(complete->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(popup->activeSelf()) << "the offer hides 0.1 s later";

    EXPECT_FALSE(end->OnDoubleRewardSuccess()) << "a second video pays nothing";
    // The first count-up took two frames, so three are enough for a wrongly started second one to
    // show in the balance.
    Frames(3);
    EXPECT_EQ(PlayerData::GetCurrency(), 150);
    EXPECT_EQ(hud->TempCoins, 150);
}

TEST_F(RaceEnd, DoublingNothingEndsAtOnceAndSkippingPaysNothingMore) {
    Build(4);
    // Fourth place earns 0, so the doubling is accepted but has nothing to count.
    end->SetRewardText(100, 4);
    ASSERT_TRUE(end->OnDoubleRewardSuccess());
    Frames(1);
    EXPECT_EQ(Text(hud->doubleCoinsTxt), "0");
    EXPECT_EQ(PlayerData::GetCurrency(), 0);

    Restart();
    SetUp();
    Build(1);
    end->SetRewardText(100, 1);
    end->showPreLCScoreDouble();
    complete->SetActive(false);
    end->doubleMyScore_Skip();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(complete->activeSelf());
    // The 100 was credited by SetRewardText before the offer appeared, so skipping leaves it
    // untouched.
    EXPECT_EQ(PlayerData::GetCurrency(), 100);
}

// Each way out of a paused race: where it goes, and the clock and the sound right afterwards.
TEST_F(RaceEnd, LeavingAPausedRaceRestoresTimeScaleAndVolume) {
    struct Case {
        const char* name;
        std::function<void(RaceEndPanels&)> leave;
        const char* opened;  // first scene loaded ("" for none)
        const char* next;    // LoadingScene::NextScene afterwards ("" for unchanged)
        bool comingForLevels;
    };
    const Case cases[] = {
        {"NextLevel", [](RaceEndPanels& e) { e.NextLevel(); }, SceneNames::kLoading, SceneNames::kMenu, true},
        {"MainMenu", [](RaceEndPanels& e) { e.MainMenu(); }, SceneNames::kMenu, SceneNames::kMenu, false},
        {"Restart_LF", [](RaceEndPanels& e) { e.Restart_LF(); }, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        SetUp();
        Build();
        // Starts as the opposite of the expected value, so the check on it also fails when the
        // callback is never called.
        bool coming = !c.comingForLevels;
        MenuReturn::setComingForLevels = [&coming](bool on) { coming = on; };
        // A volume that is neither the muted 0 nor full shows that the restored value was read
        // from the store.
        kv::PlayerPrefs::SetFloat("MasterVolume", 0.6f);
        LoadingScene::NextScene = "";
        race->_raceState = RaceState::Paused;
        kv::Time::SetTimeScale(0.0f);
        kv::AudioListener::SetVolume(0.0f);
        c.leave(*end);
        // The clock, the volume and the next scene are checked before any frame runs, so the call
        // itself must have set them; the scene load is looked for one frame later.
        EXPECT_FLOAT_EQ(kv::Time::timeScale(), 1.0f);
        EXPECT_FLOAT_EQ(kv::AudioListener::volume(), 0.6f);
        EXPECT_EQ(LoadingScene::NextScene, c.next);
        Frames(1);
        if (*c.opened) {
            ASSERT_FALSE(loaded.empty());
            EXPECT_EQ(loaded.front(), c.opened);
            EXPECT_EQ(coming, c.comingForLevels);
        } else {
            EXPECT_TRUE(loaded.empty()) << "no scene change";
            EXPECT_EQ(race->_raceState, RaceState::Racing) << "set back to racing for the forced failure";
        }
    }
}

TEST_F(RaceEnd, TheMenuIsTheGamesOwnMenuScene) {
    Build();
    hud->menuScene = "Menu";
    // The plain name "Menu" is mapped to the game's own menu scene, while another name is passed
    // through as it is.
    EXPECT_EQ(end->MenuScene(), SceneNames::kMenu);
    hud->menuScene = "OtherMenu";
    EXPECT_EQ(end->MenuScene(), "OtherMenu");
}

}  // namespace

namespace {

TEST_F(RaceEnd, AForcedFailureFromThePauseIsALossWhateverThePosition) {
    Build(1);
    // The rig's Race leaves this link unset, and the forced failure is to act on the player's
    // record.
    race->mainplayer = me->gameObject();
    // The player stands first, where a win would pay in full, so an unchanged unlock count and a
    // balance of 0 show that the position was overruled.
    kv::PlayerPrefs::SetInt("UnlockedLevels", 1);
    race->_raceState = RaceState::Paused;
    kv::Time::SetTimeScale(0.0f);
    end->Restart_LF();
    EXPECT_TRUE(race->raceCompleted);
    // The final rank is 6 even in a field of four, which lies outside the paid places.
    EXPECT_EQ(RaceResult::Of(race).finalRank, 6);
    EXPECT_EQ(Text(end->rewardTexts.rewardCurrency), "$0");
    Frames(40);  // the rank keeper's next rounds change nothing paid
    EXPECT_EQ(PlayerData::GetCurrency(), 0);
    EXPECT_EQ(kv::PlayerPrefs::GetInt("UnlockedLevels"), 1);
    EXPECT_FLOAT_EQ(kv::Time::timeScale(), 1.0f);
}

}  // namespace

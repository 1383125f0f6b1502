// The theme screen (locks, one-time pop-ups, the locked hint) and the level strip (labels,
// captions, scroll positions, the attention animation).
#include "menu/MenuRig.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;
using State = MenuManager::State;

namespace {

// Fixture for the theme screen and, through the alias Grid, for the level strip. Tests write the
// stored counts first, then call StartMenu(), because the locks and captions are worked out from
// those counts as the menu comes up.
class Themes : public menutest::MenuRig {
protected:
    void StartMenu() {
        Build([](MenuManager& m) { m.fadeOnStart = false; });
        Frames(1);
    }
    // Leaves the theme screen and shows it again (its activation step runs).
    void Reactivate() {
        menu->ThemeSelection->SetActive(false);
        menu->ThemeSelection->SetActive(true);
    }
    // Reads the object's own active flag, with a null reference counting as not shown. A hidden
    // parent makes no difference here, so an object can be "shown" inside a screen that is
    // switched off.
    bool Shown(const kv::Ref<kv::GameObject>& go) { return go && go->activeSelf(); }
    // Entry 0 is the beach theme and entry 1 the city theme, the same order as LockImage and
    // lockBrakeAnimImage. The stadium has no entry.
    std::string ThemeCaption(int entry) { return themes->btnTxt[static_cast<size_t>(entry)]->text(); }
};

TEST_F(Themes, FreshInstallShowsBothLocksAndNoPopUp) {
    StartMenu();
    EXPECT_TRUE(Shown(themes->LockImage[0]));
    EXPECT_TRUE(Shown(themes->LockImage[1]));
    EXPECT_EQ(ThemeCaption(0), "Locked");
    EXPECT_EQ(ThemeCaption(1), "Locked");
    // Two seconds is longer than the 1.5 s the pop-up waits after activation, so its absence means
    // it was not scheduled, not that it is still to come.
    Run(2.0f);
    EXPECT_FALSE(Shown(themes->modeUnlockedPopup));
    EXPECT_FALSE(Shown(themes->lockBrakeAnimImage[0]));
    EXPECT_FALSE(ModeSelectionHandler::ModeCheck);
    EXPECT_EQ(ModeSelectionHandler::mee.get(), themes);
}

TEST_F(Themes, ANewlyOpenedThemeIsGreetedOnceAndItsLockBreaks) {
    // One open beach level is enough to open the theme. The city count is not written, so the city
    // lock has to stay.
    PlayerPrefs::SetInt(Keys::kUnlockedLevels, 5);
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsBeach, 1);
    StartMenu();
    EXPECT_FALSE(Shown(themes->LockImage[0]));
    EXPECT_EQ(ThemeCaption(0), "Select");
    EXPECT_EQ(ThemeCaption(1), "Locked");
    EXPECT_EQ(themes->modeDesctiptionText->text(),
              "Congratulations, you have unlocked <color=green>Beach Mode</color> theme");
    EXPECT_EQ(ModeSelectionHandler::beachThemeUnlockedIndex(), 1) << "stored at once";
    // The two runs bracket the 1.5 s delay: at 1.4 s the pop-up must still be hidden, at 1.4 + 0.2
    // = 1.6 s it must be there but still growing.
    Run(1.4f);
    EXPECT_FALSE(Shown(themes->modeUnlockedPopup));
    Run(0.2f);
    ASSERT_TRUE(Shown(themes->modeUnlockedPopup)) << "1.5 s after the activation";
    EXPECT_LT(themes->modeUnlockedPopup->transform()->localScale().x, 1.0f) << "springing open from nothing";
    // This brings the clock to 2.2 s, about 0.7 s after the pop-up opened, by which time the
    // spring has to have settled at exactly 1.
    Run(0.6f);
    EXPECT_FLOAT_EQ(themes->modeUnlockedPopup->transform()->localScale().x, 1.0f);
    themes->ContinueButtonClicked();
    EXPECT_FALSE(Shown(themes->modeUnlockedPopup));
    EXPECT_TRUE(Shown(themes->lockBrakeAnimImage[0])) << "the beach lock breaks";

    // The second activation finds the beach theme already marked as greeted. It has to clear the
    // broken-lock image, and the 2 s run covers the whole delay in which a second pop-up could
    // appear.
    Reactivate();
    EXPECT_FALSE(Shown(themes->lockBrakeAnimImage[0]));
    Run(2.0f);
    EXPECT_FALSE(Shown(themes->modeUnlockedPopup)) << "never again";
}

TEST_F(Themes, BothThemesOpenedBetweenVisits) {
    // Both themes become open before one activation, but there is a single pop-up with a single
    // text. The city message replaces the beach one, and Continue then breaks the city lock alone.
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsBeach, 6);
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsCity, 1);
    StartMenu();
    EXPECT_EQ(themes->modeDesctiptionText->text(),
              "Congratulations, you have unlocked <color=green>City Mode</color> theme")
        << "written last";
    Run(1.6f);
    themes->ContinueButtonClicked();
    EXPECT_TRUE(Shown(themes->lockBrakeAnimImage[1])) << "the city lock breaks";
    EXPECT_FALSE(Shown(themes->lockBrakeAnimImage[0]));
}

TEST_F(Themes, ALockedThemeExplainsHowToOpenIt) {
    StartMenu();
    kv::GameObject* hint = themes->infoTxt->gameObject();
    // Modes are numbered 1 stadium, 2 beach and 3 city. Each locked theme names the one before it
    // as the condition, so mode 3 asks for beach levels and mode 2 for stadium levels.
    themes->SelectModeNow(3);
    EXPECT_EQ(ModeSelectionHandler::CurrentMode, 3) << "recorded even though locked";
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_EQ(themes->infoTxt->text(), "Complete 4 levels in Beach Mode to unlock City theme");
    EXPECT_FLOAT_EQ(hint->transform()->localScale().x, 0.0f) << "grows from nothing";
    Run(0.25f);
    EXPECT_NEAR(hint->transform()->localScale().x, 0.5f, 0.05f) << "linearly over 0.5 s";
    themes->SelectModeNow(2);  // while visible: only the text changes
    EXPECT_EQ(themes->infoTxt->text(), "Complete 4 levels in Stadium Mode to unlock Beach theme");
    // The second tap does not restart the timer. The clock now stands at 0.25 + 1.7 = 1.95 s after
    // the first tap, just inside the 2.0 s, and the next 0.1 s takes it to 2.05 s.
    Run(1.7f);
    EXPECT_TRUE(hint->activeSelf());
    Run(0.1f);
    EXPECT_FALSE(hint->activeSelf()) << "hidden 2.0 s after the first tap";
    EXPECT_NE(menu->state, State::VehicleSelect);
}

// The grow tweens end at the sizes the player should see, whatever cut the last one short.
TEST_F(Themes, TheHintAndThePopUpGrowToTheirRestSize) {
    struct Case {
        const char* name;
        float leaveAfter;  // seconds into the hint's grow when the screen is left; < 0: stays
    };
    // The three cases stop the first grow part way, stop it at its very start, and let it finish.
    // A later grow must not take the size left by a cut one as its target, or the hint would stay
    // small or invisible.
    for (const Case& c : {Case{"left 0.2 s into the grow", 0.2f}, Case{"left right after the tap", 0.0f},
                          Case{"not left", -1.0f}}) {
        SCOPED_TRACE(c.name);
        FreshInstall();
        StartMenu();
        kv::GameObject* hint = themes->infoTxt->gameObject();
        themes->SelectModeNow(3);
        if (c.leaveAfter >= 0.0f) {
            Run(c.leaveAfter);
            menu->ThemeSelection->SetActive(false);
            // The wait is longer than the hint's 2.0 s life, so its hide time passes while the
            // screen is off.
            Run(2.5f);
            menu->ThemeSelection->SetActive(true);
        }
        // Lets the hint run out in the case that stays on the screen as well, so the next tap
        // opens it anew in all three cases instead of just changing its text.
        Run(2.5f);
        themes->SelectModeNow(2);
        // Past the 0.5 s grow and well before the hide at 2.0 s, so the scale read next is the
        // resting size.
        Run(0.6f);
        // Unlike Shown(), this also needs the parents to be active, which proves that the theme
        // screen itself is back.
        EXPECT_TRUE(hint->activeInHierarchy());
        EXPECT_FLOAT_EQ(hint->transform()->localScale().x, 1.0f) << "the hint at its full size";
        EXPECT_FLOAT_EQ(hint->transform()->localScale().y, 1.0f);
    }
}

TEST_F(Themes, BothThemesOpenedBetweenVisitsStillShowThePopUp) {
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsBeach, 6);
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsCity, 1);
    StartMenu();
    kv::GameObject* popup = themes->modeUnlockedPopup;
    // The 1.5 s delay plus 0.2 s of spring. The scale must already be well above 0 here and reach
    // 1 after 0.5 s more, which catches a grow whose target was read while the pop-up was shrunk
    // to nothing.
    Run(1.5f + 0.2f);
    ASSERT_TRUE(Shown(popup));
    const float growing = popup->transform()->localScale().x;
    EXPECT_GT(growing, 0.1f) << "springing open";
    Run(0.5f);
    EXPECT_FLOAT_EQ(popup->transform()->localScale().x, 1.0f) << "open at its full size, not at 0";
    EXPECT_FLOAT_EQ(popup->transform()->localScale().y, 1.0f);
    themes->ContinueButtonClicked();
    EXPECT_FALSE(Shown(popup));
    EXPECT_TRUE(Shown(themes->lockBrakeAnimImage[1])) << "the city lock breaks";
}

TEST_F(Themes, ChoosingAnOpenThemeOrFreeRideOpensTheGarage) {
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsBeach, 1);
    StartMenu();
    themes->SelectModeNow(2);
    EXPECT_EQ(menu->state, State::VehicleSelect);
    EXPECT_FALSE(Shown(menu->ThemeSelection));
    // Buttons 0 and 1 belong to a race and buttons 2 and 3 to free ride; ModeCheck decides which
    // pair the garage shows.
    EXPECT_TRUE(Shown(menu->RaceButtons[0]) && Shown(menu->RaceButtons[1]));
    EXPECT_FALSE(Shown(menu->RaceButtons[2]) || Shown(menu->RaceButtons[3]));

    menu->Back();  // left with Back() instead of the garage's back button
    menu->ThemeSelection->SetActive(true);
    themes->FreeMode();
    EXPECT_TRUE(ModeSelectionHandler::ModeCheck);
    EXPECT_TRUE(Shown(menu->RaceButtons[2]) && Shown(menu->RaceButtons[3]));
    EXPECT_FALSE(Shown(menu->RaceButtons[0]));
    menu->Back();
    menu->ThemeSelection->SetActive(true);
    themes->SelectModeNow(2);
    // Neither Back() nor choosing a theme clears ModeCheck, so after a free ride visit left this
    // way the garage still shows the free ride pair.
    EXPECT_TRUE(Shown(menu->RaceButtons[2])) << "ModeCheck is still set";
}

TEST_F(Themes, ModeSelectionStoresTheModeAndOpensItsScreen) {
    StartMenu();
    auto* screen = kv::GameObject::Create("PostMode1");
    screen->SetActive(false);
    // The mode is used directly as the index, so mode 1 opens entry 1. Entry 0 is null because no
    // screen is expected there.
    themes->postModeScreens = {nullptr, screen};
    themes->ModeSelection(1);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kSelectedMode), 1);
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_FALSE(Shown(menu->ThemeSelection));
}

using Grid = Themes;

TEST_F(Grid, StripPositionLabelsAndAttentionByLevelCount) {
    struct Case {
        int unlocked;
        float x;  // 120 is the strip's configured position
        int attention;
    };
    // Each row gives the stored count, the strip position and the one animated level. Counts of 5
    // and 7 share a position while 8 moves on, and from 17 the strip stays at its last stop. A
    // count of 26 exceeds the 20 levels, so the attention stays on level 20.
    const Case cases[] = {{1, 120.0f, 1},      {4, 120.0f, 4},       {5, -1019.255f, 5},
                          {7, -1019.255f, 7},  {8, -1884.616f, 8},   {12, -2750.543f, 12},
                          {14, -3623.82f, 14}, {17, -4482.356f, 17}, {20, -4482.356f, 20},
                          {26, -4482.356f, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        FreshInstall();
        PlayerPrefs::SetInt(Keys::kUnlockedLevels, c.unlocked);
        StartMenu();
        menu->TrackSelect();
        menu->UpdateUI();
        EXPECT_FLOAT_EQ(StripX(), c.x);
        EXPECT_FLOAT_EQ(grid->ALlLevelObj->transform()->localPosition().y, 30.0f);
        for (int level = 1; level <= 20; ++level) {
            // Compares all 20 levels, so a second animated button would fail as well as a missing
            // one.
            EXPECT_EQ(Attention(level), level == c.attention) << level;
            EXPECT_EQ(Caption(level), level <= c.unlocked ? "Select" : "Locked") << level;
        }
    }
    // Level 3 is list entry 2. The second argument of LevelText picks the label on the button: 6
    // is the title, 7 the race type, 8 the laps, 9 the opponents and 10 the reward.
    const MenuTrack& t = menu->menuTracks()[2];
    EXPECT_EQ(LevelText(3, 6), "Level 3");
    EXPECT_EQ(LevelText(3, 7), RaceTypeName(t.raceType));
    EXPECT_EQ(LevelText(3, 8), std::to_string(t.laps));
    EXPECT_EQ(LevelText(3, 9), std::to_string(t.aiCount));
    EXPECT_EQ(LevelButton(3)->GetComponent<kv::Image>()->sprite, "picture0");
}

TEST_F(Grid, RewardIsShownWithoutGroupingAndTheStripFollowsTheTheme) {
    PlayerPrefs::SetInt(Keys::kUnlockedLevels, 12);
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsBeach, 0);
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsCity, 3);
    StartMenu();
    menu->menuBeachTracks()[2].price = 1500;
    ModeSelectionHandler::CurrentMode = 2;
    // The state is set by hand instead of through TrackSelect(), since UpdateUI() fills the grid
    // according to it.
    menu->state = State::TrackSelect;
    menu->UpdateUI();
    EXPECT_EQ(LevelText(3, 10), "$ 1500");
    EXPECT_EQ(Caption(1), "Locked") << "the beach theme has no open level";

    ModeSelectionHandler::CurrentMode = 3;
    menu->UpdateUI();
    // Beach with 0 and city with 3 open levels are both below 5, so nothing has moved the strip
    // from its configured 120 yet.
    EXPECT_FLOAT_EQ(StripX(), 120.0f);
    EXPECT_TRUE(Attention(3));
    ModeSelectionHandler::CurrentMode = 1;
    menu->UpdateUI();
    EXPECT_FLOAT_EQ(StripX(), -2750.543f);
    EXPECT_TRUE(Attention(12));
    EXPECT_FALSE(Attention(3));
    ModeSelectionHandler::CurrentMode = 3;
    menu->UpdateUI();
    // The stadium's 12 levels moved the strip, and returning to the city's 3 does not bring it
    // back. The position therefore depends on the themes shown earlier, not just on the current
    // one.
    EXPECT_FLOAT_EQ(StripX(), -2750.543f) << "counts below 5 do not move the strip";
    EXPECT_EQ(menu->TempTracks, &menu->menuCityTracks());

    ModeSelectionHandler::CurrentMode = 7;  // not a theme: the list stays, the stadium count is read
    menu->UpdateUI();
    EXPECT_EQ(menu->TempTracks, &menu->menuCityTracks());
    EXPECT_TRUE(Attention(12));
}

TEST_F(Grid, TheAttentionAnimationSwellsTheNewestLevelOnly) {
    PlayerPrefs::SetInt(Keys::kUnlockedLevels, 2);
    StartMenu();
    menu->TrackSelect();
    menu->UpdateUI();
    // Long enough for the swell on level 2, the newest of two open levels, to be measurable, while
    // level 1 must rest at exactly 1.
    Run(0.3f);
    EXPECT_GT(LevelButton(2)->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(LevelButton(1)->transform()->localScale().x, 1.0f) << "stopped at its resting size";
}

}  // namespace

// The screen state machine: transitions with and without fades, the panel table, the fades'
// timing and the start-up branches after a race.
#include "menu/MenuRig.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;
using State = MenuManager::State;

namespace {

// Drives the menu's screen state machine through a rig-built menu and judges the result by the
// state field, the active panels and the overlay's alpha. A test builds the menu, runs one frame
// so that start-up happens, and lets the opening fade finish before it asks for a transition. It
// can then be put on a chosen screen without a transition, which leaves the overlay clear for the
// operation under test. Preferences and static flags that start-up reads have to be set before the
// menu is built.
class MenuStates : public menutest::MenuRig {
protected:
    // A started menu on the main screen with its opening fade over.
    void StartMenu(bool fades = true) {
        // fadeOnStart governs later transitions as well as the opening: with false, the overlay
        // stays clear after an operation that would otherwise fade.
        Build([fades](MenuManager& m) { m.fadeOnStart = fades; });
        Frames(1);
        SettleFade();
    }
    void Enter(State s) {
        // Writing the state and refreshing directly starts no fade. That matters because a fade
        // requested while the overlay is not clear is dropped.
        menu->state = s;
        menu->UpdateUI();
    }
    // Whether the panels show the screen of state s.
    bool Shows(State s) {
        // Only the panel belonging to s is checked, not that the others are off. With the mode
        // panel left on under Settings, both Shows(Settings) and Shows(modeselect) are true.
        MenuManager& m = *menu;
        switch (s) {
            case State::Main:
                return Active(m.mainPanel);
            case State::Settings:
                return Active(m.settingsPanel);
            case State::TrackSelect:
                return Active(m.trackSelectPanel);
            case State::VehicleSelect:
                return Active(m.vehicleSelectPanel);
            case State::Customize:
                return Active(m.customizePanel);
            case State::modeselect:
                return Active(m.ModeSelectPanel);
            case State::Loading:  // the mode panel is left as it was
                // Loading has no panel of its own to look for, so it is recognised by these five
                // being inactive.
                return !Active(m.mainPanel) && !Active(m.vehicleSelectPanel) && !Active(m.trackSelectPanel) &&
                       !Active(m.customizePanel) && !Active(m.settingsPanel);
        }
        // Every case above returns, so only a value without a case gets here.
        return false;
    }
};

TEST_F(MenuStates, TransitionsWithAndWithoutFades) {
    struct Case {
        const char* name;
        State from;
        // Takes the menu as an argument, because the table is built before any menu exists and
        // each pass makes a new one.
        std::function<void(MenuManager&)> op;
        State to;
        bool fades;  // the table's refresh: a fade, or UpdateUI at once
    };
    // Back is not a plain undo: TrackSelect and Customize both lead to VehicleSelect. Back from
    // Main, Loading and Settings has its own tests below.
    const Case cases[] = {
        {"ModeSelct", State::Main, [](MenuManager& m) { m.ModeSelct(); }, State::modeselect, true},
        {"ModeSelctmulti", State::TrackSelect, [](MenuManager& m) { m.ModeSelctmulti(); }, State::modeselect,
         true},
        {"VehicleSelect", State::modeselect, [](MenuManager& m) { m.VehicleSelect(); }, State::VehicleSelect,
         true},
        {"TrackSelect", State::VehicleSelect, [](MenuManager& m) { m.TrackSelect(); }, State::TrackSelect,
         true},
        {"Customize", State::VehicleSelect, [](MenuManager& m) { m.Customize(); }, State::Customize, false},
        {"Settings", State::TrackSelect, [](MenuManager& m) { m.Settings(); }, State::Settings, false},
        {"Play", State::TrackSelect, [](MenuManager& m) { m.Play(0); }, State::Loading, false},
        {"FreeModePlay", State::VehicleSelect, [](MenuManager& m) { m.FreeModePlay(0); }, State::Loading,
         false},
        {"Back from TrackSelect", State::TrackSelect, [](MenuManager& m) { m.Back(); }, State::VehicleSelect,
         true},
        {"Back from VehicleSelect", State::VehicleSelect, [](MenuManager& m) { m.Back(); }, State::modeselect,
         true},
        {"Back from Customize", State::Customize, [](MenuManager& m) { m.Back(); }, State::VehicleSelect,
         true},
        {"Back from modeselect", State::modeselect, [](MenuManager& m) { m.Back(); }, State::Main, true},
    };
    // Twelve rows run with both settings, 24 passes in all, each on its own menu.
    for (bool fades : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fades ? ", fades on" : ", fades off"));
            FreshInstall();
            StartMenu(fades);
            Enter(c.from);
            // Stops here if the starting screen is missing, since the later checks on c.from would
            // then mean nothing.
            ASSERT_TRUE(Shows(c.from));
            c.op(*menu);
            EXPECT_EQ(menu->state, c.to);
            // These rows switch state and panels within the call whatever the fade setting, so the
            // overlay checks below do not apply to them.
            if (!c.fades) {
                EXPECT_TRUE(Shows(c.to)) << "refreshed at once";
                continue;
            }
            EXPECT_FALSE(Shows(c.to)) << "nothing changes before the overlay is opaque";
            // The state has already moved while the panels have not. For ModeSelct with fades on,
            // the state is modeselect, the main panel is still active and the alpha is above zero.
            EXPECT_EQ(menu->screenFade->color().a > 0.0f, fades);
            // Long enough to pass the opaque point at about 2 s, where the panels are switched.
            // The overlay is still clearing then, but only the panels are read.
            Run(2.5f);
            // Without fades the panels keep the old screen until the next direct refresh.
            EXPECT_EQ(Shows(c.to), fades);
            EXPECT_EQ(Shows(c.from), !fades);
        }
    }
}

TEST_F(MenuStates, BackOnMainAndLoadingKeepsTheStateButStillFades) {
    for (State s : {State::Main, State::Loading}) {
        FreshInstall();
        StartMenu();
        Enter(s);
        // There is no screen to go back to, yet the fade is requested all the same and its refresh
        // shows the same screen again.
        menu->Back();
        EXPECT_EQ(menu->state, s);
        EXPECT_GT(menu->screenFade->color().a, 0.0f);
        SettleFade();
        EXPECT_TRUE(Shows(s));
    }
}

TEST_F(MenuStates, SettingsReturnsToTheScreenItWasOpenedFrom) {
    StartMenu();
    Enter(State::VehicleSelect);
    menu->Settings();
    EXPECT_TRUE(Shows(State::Settings));
    EXPECT_EQ(Label(menu->menuState), "SETTINGS");
    // A second call closes the panel and returns to the remembered screen. Starting from
    // VehicleSelect rather than Main shows that the origin is really remembered.
    menu->Settings();
    EXPECT_EQ(menu->state, State::VehicleSelect);
    EXPECT_TRUE(Shows(State::VehicleSelect));

    menu->Settings();
    menu->Back();  // the same way back, with a fade
    EXPECT_EQ(menu->state, State::VehicleSelect);
    // Back has already changed the state, but the panels follow only behind the fade.
    SettleFade();
    EXPECT_TRUE(Shows(State::VehicleSelect));
}

TEST_F(MenuStates, PanelTableAndSharedWidgets) {
    StartMenu();
    // Set before Enter, because the refresh is what writes the label, with the "$ " prefix and
    // grouped thousands.
    PlayerData::currency = 1234567;
    // Switched on by hand, so that a refresh that turned it off would be noticed.
    menu->ModeSelectPanel->SetActive(true);
    Enter(State::Settings);
    EXPECT_TRUE(Active(menu->ModeSelectPanel)) << "Settings leaves the mode panel as it was";
    EXPECT_EQ(Label(menu->playerCurrency), "$ 1,234,567");

    struct Case {
        State state;
        bool arrows, stats, cart;
    };
    // The rows share one menu, so each also checks that the previous row's widgets are cleared:
    // Customize must hide the arrows that VehicleSelect turned on.
    const Case cases[] = {{State::Main, false, false, false},        {State::TrackSelect, true, false, false},
                          {State::VehicleSelect, true, true, false}, {State::Customize, false, true, true},
                          {State::modeselect, false, false, false},  {State::Loading, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Enter(c.state);
        EXPECT_TRUE(Shows(c.state));
        EXPECT_EQ(menu->nextArrow->gameObject()->activeSelf(), c.arrows);
        EXPECT_EQ(menu->prevArrow->gameObject()->activeSelf(), c.arrows);
        EXPECT_EQ(Active(menu->vehicleStats), c.stats);
        EXPECT_EQ(menu->cart->enabled(), c.cart);
    }
    // Both widgets are given something to clear first; otherwise the checks after entering Main
    // could pass without any work being done.
    menu->itemPrice->SetText("$ 5");
    menu->locked->SetEnabled(true);
    Enter(State::Main);
    EXPECT_EQ(Label(menu->itemPrice), "");
    EXPECT_FALSE(menu->locked->enabled());
}

TEST_F(MenuStates, FadeTakesAboutTwoSecondsEachWayAndDropsASecondRequest) {
    StartMenu();
    Enter(State::Main);
    menu->ModeSelct();
    Run(1.0f);
    // The alpha rises evenly, so 1 s of about 2 s gives 0.5; the tolerance leaves room for the
    // frame step.
    EXPECT_NEAR(menu->screenFade->color().a, 0.5f, 0.02f);
    menu->TrackSelect();  // dropped: the overlay is not clear
    // Only the fade is dropped. The state still changes, which is why the refresh at the opaque
    // point shows TrackSelect and not modeselect.
    EXPECT_EQ(menu->state, State::TrackSelect);
    Run(1.05f);  // opaque at 2 s; the running fade's UpdateUI shows the newest state
    EXPECT_GE(menu->screenFade->color().a, 1.0f);
    EXPECT_TRUE(Shows(State::TrackSelect));
    // Brings the total to 4.45 s, past both halves of about 2 s each.
    Run(0.3f + 2.1f);
    EXPECT_LE(menu->screenFade->color().a, 0.0f);
    const kv::Color c = menu->screenFade->color();
    EXPECT_FLOAT_EQ(c.r, 0.0f) << "only the alpha moves";
}

TEST_F(MenuStates, FreshEntryFadesInOnTheMainScreen) {
    PlayerPrefs::SetInt(Keys::kSelectedVehicle, 4);
    // StartMenu would let the opening fade finish, so the menu is built directly and looked at
    // after a single frame.
    Build();
    Frames(1);
    EXPECT_EQ(menu->state, State::Main);
    EXPECT_GT(menu->screenFade->color().a, 0.9f) << "revealed from an opaque overlay";
    EXPECT_EQ(menu->vehicleIndex, 4);
    EXPECT_TRUE(Shows(State::Main));
    EXPECT_EQ(MenuManager::mee.get(), menu);
    // Ends the test before the next line dereferences a null catalogue.
    ASSERT_TRUE(MenuManager::Catalogues());
    EXPECT_EQ(MenuManager::Catalogues()->BikeMaxSpeed.size(), 18u);
    Run(2.1f);
    EXPECT_LE(menu->screenFade->color().a, 0.0f);
}

TEST_F(MenuStates, ComingBackFromARace) {
    struct Case {
        bool forLevels, forMode;
        State opens;
        bool levelsAfter;
    };
    // The mode flag wins when both are set, and the levels flag then survives. In the first row,
    // where it acts alone, it is used up.
    const Case cases[] = {{true, false, State::VehicleSelect, false},
                          {false, true, State::modeselect, false},
                          {true, true, State::modeselect, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.forLevels) + std::to_string(c.forMode));
        FreshInstall();
        PlayerPrefs::SetInt(Keys::kSelectedVehicle, 6);
        // Both statics are written before Build because start-up chooses its screen from them.
        MenuManager::ComingForLevels = c.forLevels;
        MenuManager::ComingForMode = c.forMode;
        // Differs from the stored 6, so the check below can tell that the stored vehicle replaces
        // a preset position.
        Build([](MenuManager& m) { m.vehicleIndex = 2; });
        Frames(1);
        EXPECT_EQ(menu->state, c.opens);
        EXPECT_FALSE(MenuManager::ComingForMode);
        EXPECT_EQ(MenuManager::ComingForLevels, c.levelsAfter);
        EXPECT_EQ(menu->vehicleIndex, 6) << "the browsing position comes from the creation step";
        EXPECT_EQ(Bike(6)->transform()->localPosition(), kv::Vector3(0.04978412f, -0.7399999f, 1.550057f));
        EXPECT_TRUE(Bike(6)->activeSelf());
        EXPECT_EQ(menu->selectedColorID, -1);
        // Exactly one listener: with none the slider would not report changes, with two it would
        // report each twice.
        EXPECT_EQ(menu->masterTouchSenstivity->onValueChanged.listenerCount(), 1u)
            << "widget events in place";
        SettleFade();
        EXPECT_TRUE(Shows(c.opens));
    }
}

TEST_F(MenuStates, AStoredVehicleOutsideTheCatalogueIsKeptInside) {
    struct Case {
        int stored, shown;
    };
    // The catalogue has 18 entries, so the valid range is 0 to 17: 40 becomes 17, -3 becomes 0 and
    // 9 stays.
    for (const Case& c : {Case{40, 17}, Case{-3, 0}, Case{9, 9}}) {
        FreshInstall();
        PlayerPrefs::SetInt(Keys::kSelectedVehicle, c.stored);
        Build();
        Frames(1);
        EXPECT_EQ(menu->vehicleIndex, c.shown) << c.stored;
        EXPECT_TRUE(Bike(c.shown)->activeSelf());
    }
}

TEST_F(MenuStates, ModeBackAndThemeNavigation) {
    StartMenu();
    // Both panels are off beforehand, so whichever is active afterwards was opened by ModeBack.
    menu->ThemeSelection->SetActive(false);
    menu->ModeSelectPanel->SetActive(false);
    ModeSelectionHandler::ModeCheck = true;
    menu->ModeBack();
    EXPECT_FALSE(ModeSelectionHandler::ModeCheck);
    EXPECT_TRUE(Active(menu->ModeSelectPanel)) << "free ride goes back to the mode selection";
    EXPECT_FALSE(Active(menu->ThemeSelection));

    // The first call cleared ModeCheck, which sends this one down the other branch. The order of
    // the two calls therefore matters.
    menu->ModeBack();  // career: the stored mode screen
    EXPECT_TRUE(Active(menu->ThemeSelection));
    PlayerPrefs::SetInt(Keys::kSelectedMode, 9);
    // Switched off again, since it is still on from the previous call and would hide the result.
    menu->ThemeSelection->SetActive(false);
    menu->ModeBack();
    EXPECT_FALSE(Active(menu->ThemeSelection)) << "a stored mode without a screen shows nothing";

    menu->backModeSelection();
    EXPECT_FALSE(Active(menu->ModeSelectPanel));
    EXPECT_TRUE(Active(menu->mainPanel));
    EXPECT_EQ(menu->state, State::Main) << "the panel buttons never change the state";
}

}  // namespace

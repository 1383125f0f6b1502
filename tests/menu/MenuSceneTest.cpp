// The built menu scene: its objects are found by the names automation uses, its controller is
// wired to them, the strip's spacing brings the newest level into view, the drag ray hits the bike's
// collider, and the catalogues outlive the scene.
#include <gtest/gtest.h>

#include "decor/HelpHand.h"
#include "flow/SceneNames.h"
#include "flow/SoundManager.h"
#include "gamesupport/GameWorld.h"
#include "menu/MenuManager.h"
#include "menu/MenuRig.h"
#include "menu/ModeSelectionHandler.h"
#include "menu/lvlSelectionhandler.h"
#include "platform/app/LinkOpener.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "scenes/MenuMusic.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;
using State = MenuManager::State;

namespace {

// Runs against the scene the game itself builds, not the hand-wired rig. One GameWorld serves a
// whole test, so a second Open starts the menu scene again with the preferences of the first still
// stored.
class MenuScene : public ::testing::Test {
protected:
    // Done once for each test and not in Open, so statics changed by a test carry over to its next
    // Open.
    MenuScene() { menutest::ResetStatics(); }
    // A test may install an opener that refers to its own local variables; removing it here keeps
    // it from being called once they are gone.
    ~MenuScene() override { kv::LinkOpener::SetOpener({}); }

    // The menu scene with its opening fade over.
    void Open() {
        g.Start(SceneNames::kMenu);
        g.Step(1.0f);
        menu = MenuManager::mee;
        ASSERT_NE(menu, nullptr);
    }
    // Runs past a screen change's fade.
    void Settle() { g.Step(1.2f); }
    // The lookup also finds inactive objects, and the hierarchy check then decides. A name that
    // does not exist reads as not visible too, so a name used in an EXPECT_FALSE must be spelt
    // exactly. A path such as "A/B" tells apart objects that share a name.
    bool Visible(const std::string& name) {
        kv::GameObject* go = g.world.Find(name, true);
        return go && go->activeInHierarchy();
    }

    kvtest::GameWorld g;
    MenuManager* menu = nullptr;
};

// Names are looked up as plain strings, so a rename in the scene would otherwise go unnoticed
// until a script failed to find its button. A number at the end is the argument of the call:
// Play20 starts level 20, and AdjustLaps-1 steps down by one.
TEST_F(MenuScene, EveryControlIsFoundByTheNameOfWhatItCalls) {
    Open();
    const char* names[] = {"mainPanel",
                           "vehicleSelectPanel",
                           "ModeSelectPanel",
                           "ThemeSelection",
                           "trackSelectPanel",
                           "customizePanel",
                           "settingsPanel",
                           "loadingPanel",
                           "vehicleStats",
                           "colorsPanel",
                           "promptPanel",
                           "playerCurrency",
                           "menuState",
                           "vehicleName",
                           "itemPrice",
                           "locked",
                           "cart",
                           "screenFade",
                           "NextArrow",
                           "PreviousArrow",
                           "Buy",
                           "Customize",
                           "ModeSelct",
                           "ModeSelctmulti",
                           "MoreGames",
                           "Settings",
                           "OpenThemeSelection",
                           "SelectModeNow1",
                           "SelectModeNow2",
                           "SelectModeNow3",
                           "FreeMode",
                           "backThemeSelection",
                           "TrackSelect",
                           "FreeModePlay0",
                           "ModeBack",
                           "ALlLevelObj",
                           "Play1",
                           "Play20",
                           "SelectColor0",
                           "SelectRim8",
                           "ApplyCustomizationChanges",
                           "AcceptPrompt",
                           "ClosePromptPanel",
                           "masterTouchSenstivity",
                           "masterTiltSenstivity",
                           "graphicLevel",
                           "mobileTouchSteer",
                           "mobileTiltSteer",
                           "mobileAutoAcceleration",
                           "playerName",
                           "ResetSettings",
                           "infoTxt",
                           "modeUnlockedPopup",
                           "modeDesctiptionText",
                           "ContinueButtonClicked",
                           "HandImage",
                           "AdjustRaceType1",
                           "AdjustLaps-1",
                           "AdjustAiCount1",
                           "AdjustAiDifficulty-1",
                           "speed",
                           "accel",
                           "handling",
                           "braking"};
    // EXPECT and not ASSERT, so one run reports all the missing names.
    for (const char* n : names) EXPECT_NE(g.world.Find(n, true), nullptr) << n;
    EXPECT_EQ(menu->menuVehicles().size(), 18u);
    EXPECT_EQ(menu->menuTracks().size(), 20u);
    EXPECT_EQ(menu->RaceButtons.size(), 4u);
    // The rider is compared by pointer: the bikes must share one material object, not hold equal
    // copies, so a change of rider texture shows on whichever bike is up.
    for (const MenuVehicle& v : menu->menuVehicles()) {
        EXPECT_TRUE(v.vehicle && v.vehicleBody && v.VehicleRims) << v.name;
        EXPECT_EQ(v.PersonBody, menu->menuVehicles()[0].PersonBody) << "one rider material for every bike";
    }
    for (const VisualUpgrade& c : menu->bodyColors()) {
        EXPECT_TRUE(c.priceText) << c.name;
        // One texture for each of the 18 bikes; a shorter list would leave some bikes without this
        // colour.
        ASSERT_EQ(c.visualUpgrade.size(), 18u);
    }
    EXPECT_EQ(menu->nextArrow, menu->VnextArrow) << "the catalogue arrows are the blocked arrows";
    EXPECT_EQ(menu->moreGamesUrl, "https://korvane.example/more-games");
}

// One continuous walk in which each click relies on the screen the last one left. The checks on
// texts after each step pin what the player reads there, from the title to the level captions.
TEST_F(MenuScene, ThePlayerWalksFromTheMainScreenToALevel) {
    Open();
    EXPECT_EQ(g.TextOf("Title"), "KORVANE");
    ASSERT_TRUE(g.Click("ModeSelct"));
    Settle();
    EXPECT_TRUE(Visible("ModeSelectPanel"));
    ASSERT_TRUE(g.Click("OpenThemeSelection"));
    EXPECT_TRUE(Visible("ThemeSelection"));
    EXPECT_TRUE(Visible("SelectModeNow2/LockImage"));
    ASSERT_TRUE(g.Click("SelectModeNow1"));
    Settle();
    EXPECT_FALSE(Visible("ThemeSelection"));
    EXPECT_EQ(g.TextOf("menuState"), "VEHICLE SELECT");
    EXPECT_EQ(g.TextOf("vehicleName"), "Striker R");
    EXPECT_TRUE(Visible("HandImage/Hand")) << "the help hand on the first visit";
    ASSERT_TRUE(g.Click("NextArrow"));
    // Checked with no time run in between: the hand goes with the press itself, not with the bike
    // change that follows.
    EXPECT_FALSE(Visible("HandImage"));
    // Gives the change of bikes time to finish before the name and price are read.
    g.Step(1.1f);
    EXPECT_EQ(g.TextOf("vehicleName"), "Viper GT");
    EXPECT_EQ(g.TextOf("itemPrice"), "$ 8,000");
    // Returns to the first bike, since the second one shows a price of $ 8,000 and the race below
    // is expected to start on Sportbike_1.
    ASSERT_TRUE(g.Click("PreviousArrow"));
    g.Step(1.1f);
    ASSERT_TRUE(g.Click("TrackSelect"));
    Settle();
    EXPECT_EQ(g.TextOf("Play1/Caption"), "Select");
    EXPECT_EQ(g.TextOf("Play2/Caption"), "Locked");
    EXPECT_EQ(g.TextOf("raceOptionLevel"), "Stadium level 1");
    // Two steps from Circuit pass Lap knockout and reach Time trial.
    ASSERT_TRUE(g.Click("AdjustRaceType1"));
    ASSERT_TRUE(g.Click("AdjustRaceType1"));
    EXPECT_EQ(g.TextOf("AdjustRaceTypeValue"), "Time trial") << "a time trial through the editors, in words";
    EXPECT_EQ(g.TextOf("Level1/RaceTypeText"), "TimeTrial");
    ASSERT_TRUE(g.Click("Play1"));
    // Play has stored the race and named the next scene by the time the click returns, before
    // either scene change is waited for.
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kRaceType), "TimeTrial");
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kPlayerVehicle), "Sportbike_1");
    EXPECT_EQ(LoadingScene::NextScene, SceneNames::kStadium);
    // The stadium is reached through the loading scene, which goes on to the scene named in
    // NextScene; hence two waits, with the longer limit on the second.
    EXPECT_TRUE(g.WaitScene(SceneNames::kLoading, 1.0f));
    EXPECT_TRUE(g.WaitScene(SceneNames::kStadium, 10.0f));
}

// Presses that land while a fade is under way: whatever their order, once the fades are over one
// screen shows, and it is the screen of the state the menu is in.
TEST_F(MenuScene, OneScreenShowsWhateverIsPressedDuringAFade) {
    // One button and the time to run after it; zero puts the next press in the same moment, before
    // another frame.
    struct Press {
        const char* button;
        float after;  // seconds run after the press
    };
    // The wait after each press decides on which side of the opaque moment the next one falls: 0.4
    // s is past the refresh, 0.05 s and 0.1 s are before it.
    struct Case {
        const char* name;
        bool fromGarage;  // else from the mode selection
        std::vector<Press> presses;
    };
    // The fade is opaque (and refreshes the panels) a third of a second after its press.
    const Case cases[] = {
        {"race, garage back, then theme back after the refresh",
         true,
         {{"TrackSelect", 0.05f}, {"ModeBack", 0.4f}, {"backThemeSelection", 0.0f}}},
        {"race, garage back, then theme back before the refresh",
         true,
         {{"TrackSelect", 0.05f}, {"ModeBack", 0.05f}, {"backThemeSelection", 0.0f}}},
        {"garage back while the garage's own fade clears, then theme back",
         true,
         {{"ModeBack", 0.0f}, {"backThemeSelection", 0.0f}}},
        {"mode back, then career and theme back within the fade",
         false,
         {{"ModeSelectPanel/Back", 0.1f}, {"OpenThemeSelection", 0.1f}, {"backThemeSelection", 0.0f}}},
    };
    // The screens of which exactly one may be up at the end. A new full screen has to be added
    // here, or it could lie over another without being counted.
    const char* screens[] = {"mainPanel",          "ModeSelectPanel",  "ThemeSelection",
                             "vehicleSelectPanel", "trackSelectPanel", "customizePanel"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the menu again, so a case does not inherit the screen on which the previous one
        // ended.
        Open();
        ASSERT_TRUE(g.Click("ModeSelct"));
        Settle();
        if (c.fromGarage) {
            ASSERT_TRUE(g.Click("OpenThemeSelection"));
            ASSERT_TRUE(g.Click("SelectModeNow1"));
            // Picking a theme starts a fade. After 0.5 s it is past its opaque moment but still
            // clearing, which the ModeBack case needs; after 1.5 s it is over, so the race cases
            // begin from a settled garage. The std::string makes this compare characters and not
            // addresses.
            g.Step(c.presses.front().button == std::string("ModeBack") ? 0.5f : 1.5f);
        }
        for (const Press& p : c.presses) {
            g.Click(p.button);  // a button the change already took away is not pressed
            g.Step(p.after);
        }
        // Longer than the fades that the presses can have started, so what is read next is the
        // final state.
        g.Step(3.0f);
        std::vector<std::string> shown;
        for (const char* screen : screens)
            if (Visible(screen)) shown.push_back(screen);
        ASSERT_EQ(shown.size(), 1u) << "screens up: " << ::testing::PrintToString(shown);
        // The mode selection and the theme screen share the state modeselect, so either panel is
        // right for it.
        const bool themesOrModes = shown[0] == "ModeSelectPanel" || shown[0] == "ThemeSelection";
        if (themesOrModes) {
            EXPECT_EQ(menu->state, State::modeselect);
        } else if (shown[0] == "vehicleSelectPanel") {
            EXPECT_EQ(menu->state, State::VehicleSelect);
        } else if (shown[0] == "mainPanel") {
            EXPECT_EQ(menu->state, State::Main);
        }
        // A screen under an overlay that never cleared would still count as shown, so the fade's
        // end is checked separately.
        EXPECT_LE(menu->screenFade->color().a, 0.0f) << "the fades are over";
    }
}

// The second round opens the menu in the same world, so the preference written by the first visit
// is still there and keeps the hand away.
TEST_F(MenuScene, TheHelpHandIsShownOnTheFirstVisitOnly) {
    for (bool first : {true, false}) {
        Open();
        // Goes to the garage by a direct call, so the mode and theme screens play no part in the
        // result.
        menu->VehicleSelect();
        Settle();
        EXPECT_EQ(Visible("HandImage/Hand"), first);
        EXPECT_EQ(Visible("HandImage/BlackImage"), first);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::ShowHelpHand(1)), 1);
    }
}

// Goes through all 20 possible counts, because the strip moves by a set spacing for each level and
// a small error would only push a button out of view near the far end.
TEST_F(MenuScene, TheNewestOpenLevelIsInsideTheStripsView) {
    Open();
    kv::RectTransform* view = g.world.Find("LevelStrip", true)->GetComponent<kv::RectTransform>();
    for (int unlocked = 1; unlocked <= 20; ++unlocked) {
        SCOPED_TRACE(unlocked);
        PlayerPrefs::SetInt(Keys::kUnlockedLevels, unlocked);
        // Setting the state and refreshing by hand draws the track screen at once, with no fade to
        // wait for.
        menu->state = State::TrackSelect;
        menu->UpdateUI();
        // World rectangles are used because the button sits on the moving strip and the view does
        // not; their local positions could not be compared.
        const kv::Rect shown = view->GetWorldRect();
        const kv::Rect button = g.world.Find("Level" + std::to_string(unlocked), true)
                                    ->GetComponent<kv::RectTransform>()
                                    ->GetWorldRect();
        // Both edges are tested, so a button that is cut off on one side fails.
        EXPECT_GE(button.xMin(), shown.xMin());
        EXPECT_LE(button.xMax(), shown.xMax());
        EXPECT_TRUE(g.world.Find("Level" + std::to_string(unlocked), true)
                        ->GetComponent<AttentionPulse>()
                        ->enabled());
    }
}

TEST_F(MenuScene, ADragThatStartsOnTheBikeHitsItsCollider) {
    Open();
    g.Step(1.5f);  // the bike has risen onto the turntable
    kv::Camera* cam = kv::Camera::main();
    ASSERT_NE(cam, nullptr);
    // Aims 0.6 units above the bike's origin, so the ray meets the body and not the ground at its
    // foot.
    kv::Vector3 bike = menu->ShownVehicle()->vehicle->transform()->position() + kv::Vector3(0, 0.6f, 0);
    kv::Vector3 screen = cam->WorldToScreenPoint(bike);
    auto* input = g.world.GetSubsystem<kv::InputSystem>();
    input->SetScreenSize(kv::Screen::width(), kv::Screen::height());
    // The camera counts screen height from the bottom and the mouse from the top, so y is turned
    // over: on a screen 720 high, a point at 500 becomes 220.
    input->SetMousePosition({screen.x, static_cast<float>(kv::Screen::height()) - screen.y});
    input->SetMouseButton(0, true);
    // The press is seen when a frame runs, so one frame follows each change of the button.
    g.Step(1.0f / 60.0f);
    EXPECT_TRUE(menu->raycastTarget);
    // A drag that takes hold of the bike also stops the turntable's own rotation, which would
    // otherwise work against the player's hand.
    EXPECT_FALSE(menu->autoRotateVehicles);
    // Let go for one frame, so that the next press counts as a new one and casts its own ray.
    input->SetMouseButton(0, false);
    g.Step(1.0f / 60.0f);
    input->SetMousePosition({20, 20});  // the floor, top-left of the screen
    input->SetMouseButton(0, true);
    menu->autoRotateVehicles = false;
    g.Step(1.0f / 60.0f);
    EXPECT_FALSE(menu->raycastTarget);
}

TEST_F(MenuScene, CustomisingThroughTheSwatches) {
    // Stored before Open so that the menu finds it on starting. The key is the first bike's
    // resource name, the one the race also stores as the player's vehicle.
    PlayerPrefs::SetInt("Sportbike_1", 1);
    Open();
    menu->VehicleSelect();
    Settle();
    ASSERT_TRUE(g.Click("Customize"));
    EXPECT_EQ(g.TextOf("menuState"), "CUSTOMIZE");
    EXPECT_EQ(g.TextOf("priceText4"), "600");
    // Keeps the pointer of the texture in use, so both the change and the return to it can be
    // checked by identity.
    auto before = menu->ShownVehicle()->vehicleBody->mainTexture();
    ASSERT_TRUE(g.Click("SelectColor4"));
    ASSERT_TRUE(g.Click("SelectRim2"));
    EXPECT_NE(menu->ShownVehicle()->vehicleBody->mainTexture(), before);
    // The price covers both picks: 600 for colour 4, as its own label says, and the other 400 for
    // rim 2.
    EXPECT_EQ(g.TextOf("itemPrice"), "$ 1,000");
    EXPECT_TRUE(Visible("customizePanel/Buy"));
    // Leaving without buying takes the tried-on colour off again; the very same texture must be
    // back.
    ASSERT_TRUE(g.Click("Back"));
    EXPECT_EQ(menu->ShownVehicle()->vehicleBody->mainTexture(), before);
}

TEST_F(MenuScene, MoreGamesOpensTheConfiguredAddress) {
    std::vector<std::string> opened;
    // Stands in for the system's browser and records the address. Returning true reports the link
    // as opened.
    kv::LinkOpener::SetOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Open();
    ASSERT_TRUE(g.Click("MoreGames"));
    // Comparing the whole list also proves that one press opens the address once.
    EXPECT_EQ(opened, std::vector<std::string>{"https://korvane.example/more-games"});
}

TEST_F(MenuScene, TheCataloguesOutliveTheMenuScene) {
    Open();
    // menuTracks gives the shared list itself, not a copy, so this edit is still there when the
    // list is read in the next scene.
    menu->menuTracks()[6].aiDifficulty = AiDifficulty::Hard;  // an edit the race must see
    g.Start(SceneNames::kStadium);
    g.Step(0.1f);
    EXPECT_FALSE(MenuManager::mee) << "the controller itself is gone";
    // Asked for through the class, since the controller went with its scene. The returned pointer
    // is shared, so the lists stay alive while the test reads them.
    std::shared_ptr<const MenuLists> lists = MenuManager::Catalogues();
    ASSERT_TRUE(lists);
    ASSERT_EQ(lists->BikeMaxSpeed.size(), 18u);
    EXPECT_EQ(lists->BikeMaxSpeed[15], 170);
    ASSERT_EQ(lists->PersonMaterial.size(), 18u);
    // Textures are held by the list and survive, whereas the bikes were objects of the menu scene
    // and have gone with it.
    EXPECT_TRUE(lists->PersonMaterial[3]);
    EXPECT_EQ(lists->menuTracks[6].aiDifficulty, AiDifficulty::Hard);
    EXPECT_FALSE(lists->menuVehicles[0].vehicle) << "scene objects read as gone";
}

// Touch and tilt steering exclude each other, and one of them is always chosen. Each click is
// followed by a check of the stored value or the widget, so the two must agree without a save
// step.
TEST_F(MenuScene, SettingsThroughTheWidgets) {
    Open();
    ASSERT_TRUE(g.Click("Settings"));
    EXPECT_TRUE(Visible("settingsPanel"));
    EXPECT_EQ(menu->state, State::Settings);
    ASSERT_TRUE(g.Click("mobileTouchSteer"));
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kMobileControlType), "Touch");
    EXPECT_FALSE(menu->mobileTiltSteer->isOn());
    // Clicking the active choice must not leave the player with no steering, so the toggle turns
    // itself on again.
    ASSERT_TRUE(g.Click("mobileTouchSteer"));  // clicked off: still touch
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kMobileControlType), "Touch");
    EXPECT_TRUE(menu->mobileTouchSteer->isOn());
    ASSERT_TRUE(g.Click("ResetSettings"));
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kMobileControlType), "Tilt");
    // The path is needed because the main screen's Settings button has the same name; this one
    // sits on the card and closes the panel.
    ASSERT_TRUE(g.Click("settingsPanel/SettingsCard/Settings"));
    EXPECT_EQ(menu->state, State::Main);
    EXPECT_FALSE(Visible("settingsPanel"));
}

}  // namespace

// The race-option editors show players' words while the store and the level cards keep the names.
TEST_F(MenuScene, RaceOptionsReadAsWordsAndAreStoredByName) {
    Open();
    // The words on the right are what the editors show; the stored names come from RaceTypeName
    // and AiDifficultyName, so changing a caption here must not touch them.
    const std::pair<RaceType, const char*> types[] = {{RaceType::Circuit, "Circuit"},
                                                      {RaceType::LapKnockout, "Lap knockout"},
                                                      {RaceType::TimeTrial, "Time trial"},
                                                      {RaceType::SpeedTrap, "Speed trap"},
                                                      {RaceType::Checkpoints, "Checkpoints"},
                                                      {RaceType::Elimination, "Elimination"},
                                                      {RaceType::Drift, "Drift"}};
    const std::pair<AiDifficulty, const char*> skills[] = {{AiDifficulty::Custom, "Custom"},
                                                           {AiDifficulty::Easy, "Easy"},
                                                           {AiDifficulty::EasyMedium, "Easy-medium"},
                                                           {AiDifficulty::Meduim, "Medium"},
                                                           {AiDifficulty::Hard, "Hard"},
                                                           {AiDifficulty::veryHard1, "Very hard"},
                                                           {AiDifficulty::extremHard2, "Extreme"},
                                                           {AiDifficulty::TooHard3, "Too hard"}};
    menu->vehicleIndex = 0;
    menu->state = State::TrackSelect;
    for (size_t i = 0; i < std::size(skills); ++i) {
        // There are eight difficulties and seven race types, so the types start over: the last
        // round pairs "Too hard" with Circuit. Each value of both lists is seen at least once.
        const auto& [type, typeWords] = types[i % std::size(types)];
        const auto& [skill, skillWords] = skills[i];
        SCOPED_TRACE(skillWords);
        // Entry 0 is level 1, the level the editors work on here and the one Play(1) starts, so a
        // single edit feeds the editor texts, the card and the stored race.
        MenuTrack& track = menu->menuTracks()[0];
        track.raceType = type;
        track.aiDifficulty = skill;
        menu->UpdateUI();
        EXPECT_EQ(g.TextOf("AdjustRaceTypeValue"), typeWords);
        EXPECT_EQ(g.TextOf("AdjustAiDifficultyValue"), skillWords);
        EXPECT_EQ(g.TextOf("Level1/RaceTypeText"), RaceTypeName(type)) << "the card keeps its label";
        EXPECT_EQ(g.TextOf("raceOptionLevel"), "Stadium level 1") << "the editors say which level they edit";
        menu->Play(1);
        EXPECT_EQ(PlayerPrefs::GetString(Keys::kRaceType), RaceTypeName(type));
        EXPECT_EQ(PlayerPrefs::GetString(Keys::kAiDifficulty), AiDifficultyName(skill));
        // Puts back the state that Play may have changed, so the next refresh draws the track
        // screen again. No time runs in this loop, so the scene change that Play asks for has no
        // chance to replace the menu.
        menu->state = State::TrackSelect;
    }
}

// The setting is stored as the words "True" and "False". The label is read straight after each
// click, with no frame between, so the text has to change together with the stored value.
TEST_F(MenuScene, TheAutoAccelerateToggleSaysItsState) {
    PlayerPrefs::SetString(Keys::kAutoAcceleration, "True");
    Open();
    ASSERT_TRUE(g.Click("Settings"));
    EXPECT_EQ(g.TextOf("mobileAutoAcceleration/Label"), "ON");
    ASSERT_TRUE(g.Click("mobileAutoAcceleration"));
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kAutoAcceleration), "False");
    EXPECT_EQ(g.TextOf("mobileAutoAcceleration/Label"), "OFF");
    ASSERT_TRUE(g.Click("mobileAutoAcceleration"));
    EXPECT_EQ(g.TextOf("mobileAutoAcceleration/Label"), "ON");
}

// The new-theme pop-up covers the screen until Continue, and the breaking lock then clears the
// theme's picture instead of staying over it.
TEST_F(MenuScene, TheNewThemePopUpIsModalAndTheBrokenLockClearsAway) {
    // Written before Open, as progress made in an earlier run would be. A first beach level
    // without a theme visit since is what makes the beach count as new.
    PlayerPrefs::SetInt(Keys::kUnlockedLevels, 5);
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsBeach, 1);
    Open();
    ASSERT_TRUE(g.Click("ModeSelct"));
    Settle();
    ASSERT_TRUE(g.Click("OpenThemeSelection"));
    g.Step(1.5f + 0.6f);
    kv::GameObject* popup = g.world.Find("modeUnlockedPopup", true);
    ASSERT_TRUE(popup->activeInHierarchy());
    // The image sits on the pop-up's root, not on its card, so it is what catches taps around the
    // card.
    const auto* shade = popup->GetComponent<kv::Image>();
    ASSERT_NE(shade, nullptr);
    EXPECT_TRUE(shade->raycastTarget) << "the screen behind takes no taps";
    EXPECT_EQ(g.world.Find("PopupCard", true)->GetComponent<kv::Image>()->color().a, 1.0f) << "opaque";
    ASSERT_TRUE(g.Click("ContinueButtonClicked"));
    kv::GameObject* lock = g.world.Find("SelectModeNow2/lockBrakeAnimImage", true);
    ASSERT_TRUE(lock->activeInHierarchy()) << "the beach lock breaks";
    // The lock starts its break whole and fully visible; the fade is over within the second that
    // follows.
    EXPECT_FLOAT_EQ(lock->GetComponent<kv::Image>()->color().a, 1.0f);
    g.Step(1.0f);
    EXPECT_FLOAT_EQ(lock->GetComponent<kv::Image>()->color().a, 0.0f) << "gone from the picture";
    // Switching the object off and on must restart the animation from its first picture, without a
    // frame being run. Otherwise the second showing would begin with the invisible end of the
    // first.
    lock->SetActive(false);
    lock->SetActive(true);
    EXPECT_FLOAT_EQ(lock->GetComponent<kv::Image>()->color().a, 1.0f) << "whole again when shown again";
}

// The mode selection offers free ride beside the career; its garage's back button returns to the
// mode selection alone.
TEST_F(MenuScene, FreeRideFromTheModeSelection) {
    Open();
    ASSERT_TRUE(g.Click("ModeSelct"));
    Settle();
    // The path is needed because the theme screen has a FreeMode button as well.
    ASSERT_TRUE(g.Click("ModeSelectPanel/FreeMode"));
    Settle();
    EXPECT_EQ(menu->state, State::VehicleSelect);
    // This flag marks free ride. With it set, the garage offers its own play button in place of
    // the way to the level screen.
    EXPECT_TRUE(ModeSelectionHandler::ModeCheck);
    EXPECT_TRUE(Visible("FreeModePlay0"));
    EXPECT_FALSE(Visible("TrackSelect"));
    ASSERT_TRUE(g.Click("ModeBack"));
    g.Step(2.0f);
    EXPECT_TRUE(Visible("ModeSelectPanel"));
    // From a career garage the back button leads to the theme screen; free ride never passed
    // through it and must not end there.
    EXPECT_FALSE(Visible("ThemeSelection"));
    EXPECT_FALSE(Visible("vehicleSelectPanel"));
    // The flag has to be cleared on the way out, or the next career visit would find the garage
    // still set for free ride.
    EXPECT_FALSE(ModeSelectionHandler::ModeCheck);
}

// The menu's sound manager gets the game's songs once they are rendered and starts them shuffled;
// a silent world renders nothing.
TEST_F(MenuScene, MusicJoinsThePlaylistWhenReady) {
    Open();
    ASSERT_TRUE(SoundManager::instance);
    kv::GameObject* go = SoundManager::instance->gameObject();
    auto* waiter = go->GetComponent<menuscene::MusicWhenReady>();
    ASSERT_NE(waiter, nullptr);
    EXPECT_FALSE(waiter->enabled()) << "headless worlds are silent: no songs are rendered";
    EXPECT_TRUE(SoundManager::instance->backgroundMusic.empty());
    EXPECT_EQ(SoundManager::instance->playMode, PlayMode::Random);

    // The lambda below reads this vector afresh at each call, so songs added later are seen. It is
    // a local, which is acceptable because the waiter has switched itself off before the test
    // ends.
    std::vector<kv::AudioClipPtr> songs;
    // Replaces the two questions the waiter asks, whether the world can be heard and which songs
    // are ready, so the wait can be played through without sound or rendering.
    waiter->audible = [] { return true; };
    waiter->tracks = [&songs] { return songs; };
    waiter->SetEnabled(true);
    // A whole second with an empty list: the waiter must go on waiting and not start a playlist
    // that has nothing in it.
    g.Step(1.0f);
    EXPECT_FALSE(SoundManager::instance->musicSource) << "nothing to play yet";
    for (const char* name : {"A", "B"})
        songs.push_back(kv::AudioClip::Create(name, 1, 8000, std::vector<float>(8000, 0.0f)));
    g.Step(0.1f);
    EXPECT_EQ(SoundManager::instance->backgroundMusic.size(), 2u);
    ASSERT_TRUE(SoundManager::instance->musicSource) << "started as soon as the songs arrived";
    EXPECT_NE(g.world.Find("Background Music", true), nullptr);
    // Switching itself off after the hand-over keeps the waiter from adding the same songs again
    // on the next frame.
    EXPECT_FALSE(waiter->enabled());
}

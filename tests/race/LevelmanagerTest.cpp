// The level manager: the chosen track built and wired before the race manager starts, the theme's
// track list, the gates by race type, the minimap camera, and the help pop-up of the first stadium
// levels with its real-time countdown and hints.
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "race/Levelmanager.h"
#include "race/RaceRig.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;
using racetest::RaceRig;

namespace {

// Builds a small scene around a Levelmanager, lets it run a frame and checks what it switched on,
// wired up or wrote to the preferences. A test picks the level and theme through Scene, then calls
// Frames(1), and only after that do CurrentTrack and the race manager's containers hold anything
// to check. Help pages, hints, camera and main container are bare objects, most of them created
// inactive so that an active one is the manager's doing. Tests with several cases call Fresh() and
// then Scene again, which sets the pointers below to the new objects.
class Levels : public RaceRig {
protected:
    // Read through the CareerLink callback at the time of the call, so a change after Scene would
    // be seen too.
    int mode = 1;
    Levelmanager* levels = nullptr;
    kv::GameObject* mainContainer = nullptr;
    kv::GameObject* popup = nullptr;
    std::vector<int> built;  // indices of the tracks whose buildTrack ran, in order

    // One theme of `count` tracks; track i is built on demand with a route, a grid of 2 and gates.
    std::vector<kv::Ref<TrackManager>> Tracks(const std::string& theme, int count) {
        std::vector<kv::Ref<TrackManager>> out;
        for (int i = 0; i < count; ++i) {
            auto* root = kv::GameObject::Create(theme + std::to_string(i + 1));
            // Starts inactive, so the later check for an active track proves that the manager
            // switched it on.
            root->SetActive(false);
            auto* track = root->AddComponent<TrackManager>();
            // The size and position differ by index, so the camera shows which track it was set
            // from: level 7 is index 6 and gives 506.
            track->MiniMapCameraSize = 500 + i;
            track->MiniCamPos = {static_cast<float>(i), 10, 0};
            // The index is captured by value because the callback runs long after this loop has
            // ended.
            track->buildTrack = [this, i](TrackManager& t) {
                built.push_back(i);
                kv::Transform* at = t.gameObject()->transform();
                t.mPathContainer = kv::GameObject::Create("Path", at);
                t.SpawnPointObj = kv::GameObject::Create("Grid", at);
                t.MainChecpointkParent = kv::GameObject::Create("Gates", at);
                // Both gate groups hang under the one parent that the race manager receives as its
                // checkpoint container, so either group can be switched off without changing that
                // wiring.
                t.SpeedTrapObj = kv::GameObject::Create("SpeedTraps", t.MainChecpointkParent->transform());
                t.CheckPointObj = kv::GameObject::Create("CheckPoints", t.MainChecpointkParent->transform());
            };
            out.emplace_back(track);
        }
        return out;
    }

    // The scene: tracks of three themes, the help pop-up with five pages, the hints, a minimap
    // camera and the main container holding the race manager.
    void Scene(int careerLevel, int theme) {
        level = careerLevel;
        mode = theme;
        CareerLink::currentMode = [this] { return mode; };
        kv::World::BuildScope scope(*world);
        popup = kv::GameObject::Create("HelpPopup");
        popup->SetActive(false);
        auto* lm = kv::GameObject::Create("Levelmanager");
        levels = lm->AddComponent<Levelmanager>();
        levels->AllMyTracks = Tracks("stadium", 20);
        levels->All_BeachTracks = Tracks("beach", 20);
        // Deliberately short: level 9 asks for index 8 of a list of 3.
        levels->All_CityTracks = Tracks("city", 3);
        for (int i = 0; i < 5; ++i) {
            auto* page = kv::GameObject::Create("HelpPage" + std::to_string(i + 1), popup->transform());
            page->SetActive(false);
            levels->HelpPages.emplace_back(page);
        }
        levels->helpCloseTxt =
            kv::GameObject::Create("helpCloseTxt", popup->transform())->AddComponent<kv::Text>();
        levels->AccelrateHelp = kv::GameObject::Create("AccelrateHelp");
        levels->AccelrateHelp->SetActive(false);
        levels->help1obj = kv::GameObject::Create("help1obj");
        levels->help1obj->SetActive(false);
        levels->MiniCamera = kv::GameObject::Create("MiniCamera")->AddComponent<kv::Camera>();
        mainContainer = kv::GameObject::Create("MainContainer");
        // Inactive with the race manager inside it, so the tests can see the manager switch it on,
        // and do so even when no track was found.
        mainContainer->SetActive(false);
        race = kv::GameObject::Create("RaceManager", mainContainer->transform())->AddComponent<RaceManager>();
        levels->MainContainer = mainContainer;
        levels->RaceMObj = race;
    }
    TrackManager* Track() { return levels->CurrentTrack(); }
};

TEST_F(Levels, TheChosenTrackOfTheThemeIsBuiltOnceAndWiredBeforeTheRaceStarts) {
    struct Case {
        int level, theme;
        const char* track;
    };
    // A level from the middle of a list, then the first and last of a full list and the last of
    // the short one, which catches an index that is off by one at either end.
    for (const Case& c :
         {Case{7, 1, "stadium7"}, Case{1, 2, "beach1"}, Case{20, 2, "beach20"}, Case{3, 3, "city3"}}) {
        SCOPED_TRACE(c.track);
        Fresh();
        // Belongs to the fixture rather than the world, so the indices of earlier cases would
        // otherwise still be in it.
        built.clear();
        Scene(c.level, c.theme);
        Frames(1);
        ASSERT_NE(Track(), nullptr);
        EXPECT_EQ(Track()->gameObject()->name, c.track);
        EXPECT_TRUE(Track()->gameObject()->activeSelf());
        EXPECT_EQ(built, std::vector<int>{c.level - 1}) << "only the chosen track is built";
        EXPECT_EQ(race->pathContainer.get(), Track()->mPathContainer.get());
        EXPECT_EQ(race->spawnpointContainer.get(), Track()->SpawnPointObj.get());
        EXPECT_EQ(race->checkpointContainer.get(), Track()->MainChecpointkParent.get());
        EXPECT_FLOAT_EQ(levels->MiniCamera->orthographicSize, 500.0f + static_cast<float>(c.level - 1));
        EXPECT_EQ(levels->MiniCamera->transform()->localPosition(), Track()->MiniCamPos);
        EXPECT_TRUE(mainContainer->activeSelf());
        EXPECT_EQ(Levelmanager::mee.get(), levels);
    }
}

TEST_F(Levels, ALevelPastTheTrackListRunsWithoutATrackInsteadOfReadingPastIt) {
    Scene(9, 3);  // the city list here holds three tracks
    Frames(1);
    EXPECT_EQ(Track(), nullptr);
    EXPECT_TRUE(built.empty());
    EXPECT_TRUE(mainContainer->activeSelf()) << "the scene still runs";
    EXPECT_EQ(race->pathContainer.get(), nullptr);
}

TEST_F(Levels, SpeedTrapGatesOnlyInASpeedTrapRace) {
    for (const char* type : {"SpeedTrap", "Circuit", ""}) {
        SCOPED_TRACE(type);
        Fresh();
        prefs.DeleteAll();
        // The empty case leaves the key unwritten after DeleteAll; a missing race type has to give
        // ordinary checkpoints.
        if (*type) PlayerPrefs::SetString(Keys::kRaceType, type);
        Scene(8, 1);
        Frames(1);
        bool traps = std::string(type) == "SpeedTrap";
        EXPECT_EQ(Track()->SpeedTrapObj->activeSelf(), traps);
        EXPECT_EQ(Track()->CheckPointObj->activeSelf(), !traps);
    }
}

TEST_F(Levels, TheHelpPageHoldsTheGameStillAndCountsDownInRealTime) {
    Scene(3, 1);
    Frames(1);
    EXPECT_TRUE(popup->activeSelf());
    // Pages are counted from 0, so level 3 shows the page at index 2.
    EXPECT_TRUE(levels->HelpPages[2]->activeSelf());
    EXPECT_FLOAT_EQ(kv::Time::timeScale(), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kNeedHelp), -1);
    EXPECT_EQ(levels->helpCloseTxt->text(), "Game starts in 5");
    // The time scale is 0 here, so the text can change only if the countdown runs on unscaled
    // time.
    Run(0.5f);
    // The value is rounded to the nearest whole number: 2.8 shows as 3, and at 2.5 s below, 5 x
    // 2^(-10 x 2.5 / 6) = 0.28 shows as 0.
    EXPECT_EQ(levels->helpCloseTxt->text(), "Game starts in 3") << "5 x 2^(-10 x 0.5 / 6) = 2.8";
    Run(2.0f);
    EXPECT_EQ(levels->helpCloseTxt->text(), "Game starts in 0");
    EXPECT_FLOAT_EQ(kv::Time::timeScale(), 0.0f);
    // Brings the total to 0.5 + 2.0 + 3.6 = 6.1 s, just past the 6 s of the countdown, which then
    // closes the pop-up and lets time run again.
    Run(3.6f);
    EXPECT_EQ(levels->helpCloseTxt->text(), "");
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FLOAT_EQ(kv::Time::timeScale(), 1.0f);
    EXPECT_TRUE(levels->isclosed);
    EXPECT_FALSE(levels->AccelrateHelp->activeSelf()) << "the hints are level 1's";
}

TEST_F(Levels, LevelOneShowsTheHintsAfterThePopUp) {
    PlayerPrefs::SetString(Keys::kMobileControlType, "Tilt");
    Scene(1, 1);
    Frames(1);
    levels->ClosePop(nullptr);  // the close button, before the countdown ends
    EXPECT_TRUE(levels->AccelrateHelp->activeSelf());
    EXPECT_TRUE(levels->help1obj->activeSelf());
    levels->disableHelpAccel();
    EXPECT_FALSE(levels->AccelrateHelp->activeSelf());
    // Longer than the whole 6 s countdown, so if the early close had left it writing its text, the
    // line below would show it.
    Run(7.0f);
    EXPECT_EQ(levels->helpCloseTxt->text(), "") << "the countdown ends quietly after an early close";
}

TEST_F(Levels, WithoutAHelpPageTheTimeScaleIsUntouchedAndTheCountdownMayStart) {
    for (int theme : {1, 2}) {
        SCOPED_TRACE(theme);
        Fresh();
        prefs.DeleteAll();  // a fresh install: "needhelp" never written
        // Level 6 is past the five pages. Level 1 of theme 2 has a page at its index, yet none may
        // show, since the pages belong to theme 1.
        Scene(theme == 1 ? 6 : 1, theme);
        Frames(1);
        EXPECT_FALSE(popup->activeSelf());
        EXPECT_FLOAT_EQ(kv::Time::timeScale(), 1.0f);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::kNeedHelp), -1);
    }
}

TEST_F(Levels, ClosingThePopUpDoesNotUnpauseARaceThePlayerPaused) {
    Scene(4, 1);
    Frames(1);
    // The time scale is already 0 because of the help page, so only the state tells ClosePop to
    // leave it there; while racing, a close sets it back to 1.
    race->_raceState = RaceState::Paused;  // the pause key while the page shows
    levels->ClosePop(nullptr);
    EXPECT_FLOAT_EQ(kv::Time::timeScale(), 0.0f);
    EXPECT_FALSE(popup->activeSelf());
}

}  // namespace

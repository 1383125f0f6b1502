// The track catalogue: unlock reconciliation, the race hand-off, free ride, the race-option
// editors and buying a track.
#include <algorithm>
#include <limits>

#include "flow/SceneNames.h"
#include "menu/MenuRig.h"
#include "platform/core/Scene.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;
using State = MenuManager::State;

namespace {

// Fixture for tests that go from the stored counts through the menu's track lists to the race
// settings. Fresh() starts a new menu but keeps the stored preferences, which the restart test
// relies on.
class Tracks : public menutest::MenuRig {
protected:
    Tracks() {
        // Play and free ride open these scenes; empty ones are enough here.
        for (const char* s : {SceneNames::kLoading, SceneNames::kFreeRide, SceneNames::kMultiplayer})
            world->RegisterScene(s, -1, [](kv::Scene&) {});
    }
    // Starting the menu reconciles the stored counts with the three track lists, so preferences
    // must be written before this call and changes to the lists made after it.
    void StartMenu() {
        Build([](MenuManager& m) { m.fadeOnStart = false; });
        Frames(1);
    }
    // The track panel of a theme, as the level grid fills it.
    void OpenTracks(int mode) {
        // The mode has to be set first: UpdateUI() uses it to point TempTracks at the list of that
        // theme, and Play() then takes its level from there.
        ModeSelectionHandler::CurrentMode = mode;
        menu->TrackSelect();
        menu->UpdateUI();
    }
    std::string Scene() { return kv::SceneManager::ActiveSceneName(); }
};

TEST_F(Tracks, FreshInstallOpensOnlyTheFirstStadiumLevel) {
    StartMenu();
    // The default of -1 tells a missing key from a stored 0, so these lines prove that the first
    // start really writes all three counts.
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kUnlockedLevels, -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kUnlockedLevelsBeach, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kUnlockedLevelsCity, -1), 0);
    EXPECT_TRUE(menu->menuTracks()[0].unlocked);
    EXPECT_FALSE(menu->menuTracks()[1].unlocked);
    EXPECT_FALSE(menu->menuBeachTracks()[0].unlocked);
    EXPECT_FALSE(menu->menuCityTracks()[0].unlocked);
    // The per-level keys count from 0, so Levelss(0) is level 1 and Levelss(19) is level 20.
    // Closed levels are written too, as 0.
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::Levelss(0), -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::Levelss(19), -1), 0);
}

TEST_F(Tracks, CountsOpenTheFirstLevelsOfEachTheme) {
    PlayerPrefs::SetInt(Keys::kUnlockedLevels, 5);
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsBeach, 3);
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsCity, 0);
    StartMenu();
    for (int i = 0; i < 20; ++i) {
        // A count of n opens entries 0 to n - 1: 5 stadium levels open entries 0 to 4, 3 beach
        // levels open entries 0 to 2.
        EXPECT_EQ(menu->menuTracks()[static_cast<size_t>(i)].unlocked, i < 5) << i;
        EXPECT_EQ(menu->menuBeachTracks()[static_cast<size_t>(i)].unlocked, i < 3) << i;
        EXPECT_FALSE(menu->menuCityTracks()[static_cast<size_t>(i)].unlocked) << i;
    }
    // The per-level keys follow the stadium list: keys 3 and 4 hold 1 although the beach count
    // stops at 3.
    for (int j = 0; j < 20; ++j) EXPECT_EQ(PlayerPrefs::GetInt(Keys::Levelss(j), -1), j < 5 ? 1 : 0) << j;
}

TEST_F(Tracks, PlayingABeachLevelHandsTheRaceOver) {
    PlayerPrefs::SetInt(Keys::kUnlockedLevelsBeach, 3);
    PlayerPrefs::SetInt(Keys::kSelectedVehicle, 7);
    StartMenu();
    OpenTracks(2);
    ASSERT_EQ(menu->TempTracks, &menu->menuBeachTracks()) << "the very list, not a copy";
    // Play() takes the level number from 1, so level 3 reads list entry 2 and leaves trackIndex at
    // 2. CurrentLevel keeps the 3.
    menu->Play(3);
    const MenuTrack& entry = menu->menuBeachTracks()[2];
    EXPECT_EQ(MenuManager::CurrentLevel, 3);
    EXPECT_EQ(MenuManager::CurrentLevelReward, entry.price);
    EXPECT_EQ(menu->trackIndex, 2);
    EXPECT_EQ(menu->state, State::Loading);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kSelectedVehicle), 7);
    // The vehicle index counts from 0 and the vehicle name from 1, so stored index 7 becomes
    // "Sportbike_8".
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kPlayerVehicle), "Sportbike_8");
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kRaceType), "Circuit");
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kAiDifficulty), "Easy");
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kOpponents), entry.aiCount);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kLaps), entry.laps);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kMVehicleIndex), 7);
    // The race scene is just named here. The loading scene is what becomes active on the next
    // frame, and it finds the race through this static.
    EXPECT_EQ(LoadingScene::NextScene, "KorvaneGame-1_Beach");
    Frames(1);
    EXPECT_EQ(Scene(), SceneNames::kLoading);
}

TEST_F(Tracks, ALockedOrMissingLevelDoesNothing) {
    PlayerPrefs::SetInt(Keys::kUnlockedLevels, 3);
    StartMenu();
    OpenTracks(1);
    // Level 4 exists but is closed with 3 levels open, while level 21 lies past the end of the 20
    // entries. Both must return before anything is written, so the race type key stays absent.
    for (int level : {4, 21}) {
        menu->Play(level);
        EXPECT_EQ(menu->state, State::TrackSelect) << level;
        EXPECT_EQ(MenuManager::CurrentLevel, 1);
        EXPECT_FALSE(PlayerPrefs::HasKey(Keys::kRaceType));
        EXPECT_TRUE(LoadingScene::NextScene.empty());
    }
}

TEST_F(Tracks, MultiplayerAndUnknownModes) {
    StartMenu();
    OpenTracks(1);
    menu->ModeSelctmulti();
    // State and theme are set again after the multiplayer choice, so that Play() starts from the
    // track panel of the stadium theme.
    menu->state = State::TrackSelect;
    ModeSelectionHandler::CurrentMode = 1;
    menu->Play(1);
    EXPECT_EQ(LoadingScene::NextScene, "KorvaneGame-1") << "still named for the race";
    Frames(1);
    EXPECT_EQ(Scene(), SceneNames::kMultiplayer);

    Fresh();
    StartMenu();
    OpenTracks(1);
    menu->ModeSelct();
    // A marker value: mode 4 is not a theme and names no race scene, so the marker has to survive
    // Play().
    LoadingScene::NextScene = "before";
    ModeSelectionHandler::CurrentMode = 4;
    menu->Play(1);
    EXPECT_EQ(LoadingScene::NextScene, "before");
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kModeSelection), 1);
}

TEST_F(Tracks, FreeRide) {
    PlayerPrefs::SetInt(Keys::kUnlockedLevels, 6);
    PlayerPrefs::SetString(Keys::kRaceType, "Drift");
    StartMenu();
    MenuManager::CurrentLevel = 2;
    // Argument 0 means the newest open stadium level: 6 open levels give entry 5. CurrentLevel is
    // left alone in this form.
    menu->FreeModePlay(0);
    EXPECT_EQ(menu->trackIndex, 5);
    EXPECT_EQ(MenuManager::CurrentLevel, 2);
    EXPECT_EQ(menu->state, State::Loading);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kOpponents, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::kLaps), 1000);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kPlayerVehicle), "Sportbike_1");
    EXPECT_EQ(PlayerPrefs::GetString(Keys::kRaceType), "Drift") << "not written by free ride";
    // The two runs bracket the 1 s delay: 0.95 s is too early, and 1.05 s is past it. Unlike a
    // race, no loading scene comes in between.
    Run(0.95f);
    EXPECT_NE(Scene(), SceneNames::kFreeRide);
    Run(0.1f);
    EXPECT_EQ(Scene(), SceneNames::kFreeRide) << "directly, 1 s after the button";

    Fresh();
    StartMenu();
    // A non-zero argument is a level number counted from 1, so 4 gives entry 3, and this form does
    // set CurrentLevel.
    menu->FreeModePlay(4);
    EXPECT_EQ(menu->trackIndex, 3);
    EXPECT_EQ(MenuManager::CurrentLevel, 4);
}

TEST_F(Tracks, RaceOptionEditorsStayInsideTheirLimits) {
    // One editor call per case: setUp changes the freshly built menu, edit presses the editor, and
    // holds judges the menu together with the first stadium track.
    struct Case {
        const char* name;
        std::function<void(MenuManager&)> setUp;
        std::function<void(MenuManager&)> edit;
        std::function<bool(MenuManager&, const MenuTrack&)> holds;
    };
    const Case cases[] = {
        {"laps +5 on 998", [](MenuManager& m) { m.menuTracks()[0].laps = 998; },
         [](MenuManager& m) { m.AdjustLaps(5); },
         [](MenuManager&, const MenuTrack& t) { return t.laps == 1000; }},
        {"laps -5 on 3", [](MenuManager& m) { m.menuTracks()[0].laps = 3; },
         [](MenuManager& m) { m.AdjustLaps(-5); },
         [](MenuManager&, const MenuTrack& t) { return t.laps == 1; }},
        {"opponents +9", [](MenuManager&) {}, [](MenuManager& m) { m.AdjustAiCount(9); },
         [](MenuManager&, const MenuTrack& t) { return t.aiCount == 5; }},
        {"opponents -9", [](MenuManager&) {}, [](MenuManager& m) { m.AdjustAiCount(-9); },
         [](MenuManager&, const MenuTrack& t) { return t.aiCount == 0; }},
        {"difficulty +10", [](MenuManager&) {}, [](MenuManager& m) { m.AdjustAiDifficulty(10); },
         [](MenuManager& m, const MenuTrack& t) {
             // The index runs from 1 to 4 and stops at the ends instead of wrapping: +10 ends on
             // 4, and -10 in the next case ends on 1.
             return m.aiDiffIndex == 4 && t.aiDifficulty == AiDifficulty::Meduim;
         }},
        {"difficulty -10", [](MenuManager&) {}, [](MenuManager& m) { m.AdjustAiDifficulty(-10); },
         [](MenuManager& m, const MenuTrack& t) {
             return m.aiDiffIndex == 1 && t.aiDifficulty == AiDifficulty::Custom;
         }},
        {"race type +1", [](MenuManager& m) { m.menuTracks()[0].raceType = RaceType::Drift; },
         [](MenuManager& m) { m.AdjustRaceType(1); },
         [](MenuManager& m, const MenuTrack& t) {
             // The step is taken along the menu's own index, not from the type held by the track:
             // one step lands on index 2, LapKnockout, although the track was set to Drift.
             return m.raceTypeIndex == 2 && t.raceType == RaceType::LapKnockout;
         }},
        {"race type +2 reaches the time trial", [](MenuManager&) {},
         [](MenuManager& m) { m.AdjustRaceType(2); },
         [](MenuManager& m, const MenuTrack& t) {
             return m.raceTypeIndex == 3 && t.raceType == RaceType::TimeTrial;
         }},
        {"race type -3", [](MenuManager& m) { m.menuTracks()[0].raceType = RaceType::Drift; },
         [](MenuManager& m) { m.AdjustRaceType(-3); },
         [](MenuManager& m, const MenuTrack& t) {
             return m.raceTypeIndex == 1 && t.raceType == RaceType::Circuit;
         }},
        {"race type +20 with 9 types", [](MenuManager& m) { m.raceTypes = 9; },
         [](MenuManager& m) { m.AdjustRaceType(20); },
         [](MenuManager& m, const MenuTrack& t) {
             // The upper limit is the raceTypes field, here raised to 9, so +20 stops at index 9,
             // where the track reads Circuit.
             return m.raceTypeIndex == 9 && t.raceType == RaceType::Circuit;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        StartMenu();
        // TrackSelect() also puts trackIndex at 0, because one stadium level is open. That is why
        // the edits land on the first stadium track, and setUp has to come after the rebuild that
        // refills the lists.
        OpenTracks(2);  // the editors work on the stadium list whatever the theme
        c.setUp(*menu);
        c.edit(*menu);
        EXPECT_TRUE(c.holds(*menu, menu->menuTracks()[0]));
        EXPECT_EQ(menu->menuBeachTracks()[0].laps, 2) << "the beach list is untouched";
    }
}

TEST_F(Tracks, ABoughtTrackStaysOpenAfterARestart) {
    PlayerPrefs::SetInt(Keys::kUnlockedLevels, 2);
    StartMenu();
    OpenTracks(1);
    // Entry 6 is level 7, closed while the stored count is 2, so it can be opened by a purchase
    // alone.
    menu->trackIndex = 6;  // a track shown in the list
    PlayerData::currency = 100;
    menu->Buy();
    EXPECT_EQ(Label(menu->promptTitle), "NOT ENOUGH CURRENCY");
    EXPECT_EQ(Label(menu->promptText), "You do not have enough currency to buy this track");
    EXPECT_FALSE(menu->cancel->gameObject()->activeSelf());
    // In the refusal prompt the accept button must not complete a purchase; with 100 against a
    // price of 106 the track stays closed.
    menu->accept->onClick.Invoke();
    EXPECT_FALSE(menu->menuTracks()[6].unlocked);

    PlayerData::currency = 106;  // the price of stadium track 6
    menu->Buy();
    // Having exactly the price is enough: 106 - 106 = 0.
    EXPECT_EQ(PlayerData::currency, 0);
    EXPECT_TRUE(menu->menuTracks()[6].unlocked);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::Levelss(6)), 1);
    EXPECT_EQ(Label(menu->promptText), "Do you really want to purchase this track?");

    // The count is still 2 after the restart, so entry 6 can be open just through its own key.
    // Entry 5 staying closed shows that a purchase does not open the levels before it, and the
    // beach list shows that the key counts for the stadium alone.
    Fresh();
    StartMenu();
    EXPECT_TRUE(menu->menuTracks()[6].unlocked) << "the purchase is honoured at the rebuild";
    EXPECT_FALSE(menu->menuTracks()[5].unlocked);
    EXPECT_FALSE(menu->menuBeachTracks()[6].unlocked);
}

TEST_F(Tracks, TrackSelectStartsAtTheNewestStadiumLevel) {
    struct Case {
        int stored, index;
    };
    // The start entry is the count minus one, held to 0 to 19: 7 gives 6, 25 gives 19 and 0 gives
    // 0.
    for (const Case& c : {Case{1, 0}, Case{7, 6}, Case{20, 19}, Case{25, 19}, Case{0, 0}}) {
        Fresh();
        PlayerPrefs::SetInt(Keys::kUnlockedLevels, c.stored);
        StartMenu();
        // The city theme is chosen on purpose: its own count is 0, so reaching entry 6 or 19
        // proves that the stadium count is the one used.
        ModeSelectionHandler::CurrentMode = 3;
        menu->TrackSelect();
        EXPECT_EQ(menu->trackIndex, c.index) << c.stored;
    }
}

// A stored count outside the career (altered or damaged data) opens what the career has, indexes
// nothing beyond it and writes no key for levels that do not exist; the stored value stays.
TEST_F(Tracks, OutOfRangeCountsAreHeldToTheCareer) {
    // The extremes of int matter because subtracting 1 from the lowest value would overflow; the
    // count has to be limited before any arithmetic on it.
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    struct Case {
        int stored, open;
    };
    for (const Case& c : {Case{kMin, 0}, Case{-5, 0}, Case{0, 0}, Case{3, 3}, Case{20, 20}, Case{21, 20},
                          Case{1000000, 20}, Case{10000000, 20}, Case{kMax, 20}}) {
        SCOPED_TRACE(c.stored);
        FreshInstall();
        for (const char* key : {Keys::kUnlockedLevels, Keys::kUnlockedLevelsBeach, Keys::kUnlockedLevelsCity})
            PlayerPrefs::SetInt(key, c.stored);
        StartMenu();
        // A loop running to the stored count would write a million keys or more for the larger
        // cases, which this bound catches.
        EXPECT_LT(prefs.Keys().size(), 200u) << "one key per level at most";
        // Index 20 is the first one past the 20 levels.
        EXPECT_FALSE(PlayerPrefs::HasKey(Keys::Levelss(20)));
        const auto opened = [](const std::vector<MenuTrack>& list) {
            return static_cast<int>(
                std::count_if(list.begin(), list.end(), [](auto& t) { return t.unlocked; }));
        };
        EXPECT_EQ(opened(menu->menuTracks()), c.open);
        EXPECT_EQ(opened(menu->menuBeachTracks()), c.open);
        EXPECT_EQ(opened(menu->menuCityTracks()), c.open);
        for (int mode : {1, 2, 3}) {
            OpenTracks(mode);
            // Holds even when no level is open, since the panel still needs a valid entry to show.
            EXPECT_GE(menu->trackIndex, 0);
            EXPECT_LT(menu->trackIndex, MenuManager::kLevelCount);
        }
        menu->FreeModePlay(0);
        EXPECT_EQ(menu->trackIndex, c.open - 1);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::kUnlockedLevels), c.stored);
        EXPECT_EQ(PlayerPrefs::GetInt(Keys::kUnlockedLevelsCity), c.stored);
    }
}

}  // namespace

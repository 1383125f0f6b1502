// The in-race HUD: the labels of every race type, the starting grid and the live standings (the
// player's row known by its record), the race messages and their queue, the lap-time texts, the
// drift labels, the gauges, the rider animation choice, the countdown request and the wrong-way sign.
#include <string>
#include <vector>

#include "hud/HudRig.h"
#include "state/PrefKeys.h"

namespace hudtest {
namespace {

// Sets the fields of the race, the racers and the bike by hand, steps the world and reads what the
// HUD wrote. Race must come before Hud, which takes the player's record from it. The race
// manager's object is inactive, so a test moves the race state itself and lets a frame pass for
// the HUD to follow. Tables that need a clean HUD call Restart for a case; that renews the world
// and the statics but keeps the preference store, so stored values carry over unless a test
// deletes them.
class InRaceHud : public HudRig {};

TEST_F(InRaceHud, EachRaceTypeShowsItsOwnLabels) {
    struct Case {
        RaceType type;
        std::string rank, lap, current, total, previous;
    };
    const std::string prev = "Last 01:02:03";
    // Circuit, knockout and speed trap share one layout. A time trial has no lap total,
    // checkpoints count passes instead of laps and leave the total and previous times empty,
    // elimination shows its own countdown in place of the lap time, and drift leaves the rank
    // empty.
    const std::vector<Case> cases{
        {RaceType::Circuit, "Pos 2/5", "Lap 2/3", "Current         00:10:00", "Total 01:40:00", prev},
        {RaceType::LapKnockout, "Pos 2/5", "Lap 2/3", "Current         00:10:00", "Total 01:40:00", prev},
        {RaceType::SpeedTrap, "Pos 2/5", "Lap 2/3", "Current         00:10:00", "Total 01:40:00", prev},
        {RaceType::TimeTrial, "Pos 2/5", "Lap 2", "Current         00:10:00", "Total 01:40:00", prev},
        {RaceType::Checkpoints, "Pos 2/5", "CP 4/12", "Time : 00:10:00", "", ""},
        {RaceType::Elimination, "Pos 2/5", "Lap 2/3", "Time : 00:25:50", "Total 01:40:00", prev},
        {RaceType::Drift, "", "Lap 2/3", "Time 00:10:00", "Total 01:40:00", prev},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(RaceTypeName(c.type));
        Restart();
        Race(c.type, 5, 2);
        ranks->currentRacers = 5;
        me->lap = 2;
        me->checkpoint = 4;
        // The checkpoint label counts over the whole race: 4 checkpoints times the rig's default
        // of 3 laps gives the 12 in "CP 4/12".
        me->checkpoints.resize(4);
        me->currentLapTime = "00:10:00";
        me->totalRaceTime = "01:40:00";
        me->prevLapTime = "01:02:03";
        // The clock reads minutes, seconds and hundredths, so 25.5 s becomes "00:25:50".
        race->eliminationCounter = 25.5f;
        Hud();
        Frames(1);
        EXPECT_EQ(Text(hud->racingUI.rank), c.rank);
        EXPECT_EQ(Text(hud->racingUI.lap), c.lap);
        EXPECT_EQ(Text(hud->racingUI.currentLapTime), c.current);
        EXPECT_EQ(Text(hud->racingUI.totalTime), c.total);
        EXPECT_EQ(Text(hud->racingUI.previousLapTime), c.previous);
        // No best time is stored for this scene, so the dashes appear for every race type.
        EXPECT_EQ(Text(hud->racingUI.bestLapTime), "Best --:--:--");
        EXPECT_EQ(hud->driftUI.driftPanel->activeSelf(), c.type == RaceType::Drift);
    }
}

TEST_F(InRaceHud, LapTimeTextsFallBackToDashes) {
    Race(RaceType::Circuit, 2, 1);
    Hud();
    EXPECT_EQ(hud->GetPrevLapTime(), "Last --:--:--");
    EXPECT_EQ(hud->GetBestLapTime(), "Best --:--:--");
    me->prevLapTime = "00:59:12";
    // The previous lap comes from the player's record, but the best lap comes from the store under
    // a key made from the active scene's name.
    kv::PlayerPrefs::SetString(Keys::BestTime(kv::SceneManager::ActiveSceneName()), "00:58:00");
    // No frame has run since the values changed, so both methods must read their sources when
    // called.
    EXPECT_EQ(hud->GetPrevLapTime(), "Last 00:59:12");
    EXPECT_EQ(hud->GetBestLapTime(), "Best 00:58:00");
}

TEST_F(InRaceHud, CountDownClocksNeverShowANegativeTime) {
    Race(RaceType::Elimination, 3, 1);
    race->eliminationCounter = -0.4f;  // one frame past the elimination
    Hud();
    // The counter of -0.4 is held at zero before formatting, so no minus sign or wrapped digits
    // reach the label.
    EXPECT_EQ(Text(hud->racingUI.currentLapTime), "Time : 00:00:00");
}

TEST_F(InRaceHud, DriftLabelsShowPointsAndHideEmptyOnes) {
    struct Case {
        float total, current;
        int multiplier;
        std::string totalText, currentText, multiplierText;
    };
    Race(RaceType::Drift, 1, 1);
    auto* drift = me->gameObject()->AddComponent<FakeDrift>();
    // Set before Hud, because the gold label is checked right after the HUD's first frame.
    race->goldDriftPoints = 12000;
    Hud([&](RaceUI& h) { h.driftpointcontroller = drift; });
    EXPECT_EQ(Text(hud->driftUI.goldPoints), "12,000");
    // Points are rounded to whole numbers, so 12345.6 reads 12,346 and 250.4 reads 250. The total
    // shows even at 0, while current points of 0 and a multiplier of 1 leave their labels empty.
    for (const Case& c :
         {Case{12345.6f, 0, 1, "12,346 Pts", "", ""}, Case{0, 250.4f, 2, "0 Pts", "+ 250 Pts", "x 2"},
          Case{1000, 1, 5, "1,000 Pts", "+ 1 Pts", "x 5"}}) {
        SCOPED_TRACE(c.totalText);
        drift->total = c.total;
        drift->current = c.current;
        drift->multiplier = c.multiplier;
        Frames(1);
        EXPECT_EQ(Text(hud->driftUI.totalDriftPoints), c.totalText);
        EXPECT_EQ(Text(hud->driftUI.currentDriftPoints), c.currentText);
        EXPECT_EQ(Text(hud->driftUI.driftMultiplier), c.multiplierText);
    }
}

// The player's row is found by its record: a rival who happens to be called "You" is not the player,
// and a player racing under another name is.
TEST_F(InRaceHud, StartingGridListsTheFieldAndBringsALatePlayerIntoTheSixthRow) {
    struct Case {
        const char* name;
        int racers, playerRank;
        std::string playerName;
    };
    for (const Case& c :
         {Case{"seventh of eight", 8, 7, "You"}, Case{"first of four", 4, 1, "You"},
          Case{"sixth of six", 6, 6, "You"}, Case{"seventh under another name", 8, 7, "Mara"}}) {
        SCOPED_TRACE(c.name);
        Restart();
        Race(RaceType::Circuit, c.racers, c.playerRank);
        me->racerDetails.racerName = c.playerName;
        // When the player is first, `field[0]` is the player's own record, so there is no rival to
        // rename.
        if (c.playerRank != 1) field[0]->racerDetails.racerName = "You";  // a rival of that name
        Hud();
        const kv::Color mine = hud->racingUI.RefColor[0], other = hud->racingUI.RefColor[1];
        for (int i = 0; i < c.racers; ++i) {
            const RacerInfoUI& row = hud->startingGrid[static_cast<size_t>(i)];
            SCOPED_TRACE("row " + std::to_string(i + 1));
            // A player ranked below sixth also takes over row 6. For the seventh of eight, rows 6
            // and 7 both show the player with position 7, and the sixth rider is not listed.
            bool playerRow = i + 1 == c.playerRank || (i == 5 && c.playerRank > 6);
            EXPECT_EQ(Text(row.name),
                      playerRow ? c.playerName : field[static_cast<size_t>(i)]->racerDetails.racerName);
            EXPECT_EQ(Text(row.position), std::to_string(playerRow ? c.playerRank : i + 1));
            EXPECT_EQ(Background(row), playerRow ? mine : other);
            if (!playerRow) {
                EXPECT_EQ(Text(row.vehicleName), "Bike" + std::to_string(i + 1));
            }
        }
        // The rank is stored from sixth place on, so 6 and 7 are kept as they are, while a player
        // in first leaves the marker for no stored position.
        EXPECT_EQ(hud->StoredPos, c.playerRank >= 6 ? c.playerRank : RaceUI::kNoStoredPos);
        for (size_t i = 0; i < hud->startingGrid.size(); ++i)
            EXPECT_EQ(hud->startingGrid[i].name->transform()->parent()->gameObject()->activeSelf(),
                      static_cast<int>(i) < c.racers)
                << "row " << i + 1 << " shown exactly for the field";
    }
}

TEST_F(InRaceHud, AGridEntryWithoutARecordEndsThePass) {
    Race(RaceType::Circuit, 8, 7);
    // The empty entry is the fourth, so rows 1 to 3 are filled and the pass stops there. The
    // player is seventh and would otherwise have been brought into row 6.
    ranks->racerRanks[3].racer = nullptr;
    Hud();
    EXPECT_EQ(Text(hud->startingGrid[2].name), "Rider3");
    EXPECT_EQ(Text(hud->startingGrid[3].name), "");
    EXPECT_EQ(Text(hud->startingGrid[5].name), "") << "the player fix-up is skipped too";
}

TEST_F(InRaceHud, LiveStandingsFollowTheRanksAndMarkThePlayersRecord) {
    Race(RaceType::Circuit, 4, 3);
    field[0]->racerDetails.racerName = "You";  // a rival of that name
    Hud();
    // The rig builds the standings rows hidden, so this refresh comes before the check that rows 1
    // to 4 are shown and 5 to 8 are not.
    hud->RefreshInRaceStandings();
    race->_raceState = RaceState::Racing;
    Frames(1);
    const auto& rows = hud->racingUI.inRaceStandings;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        // The position number is present in all eight rows, including the hidden ones beyond the
        // field.
        EXPECT_EQ(Text(rows[i].position), std::to_string(i + 1));
        EXPECT_EQ(rows[i].position->transform()->parent()->gameObject()->activeSelf(), i < 4);
        if (i >= 4) continue;
        EXPECT_EQ(Text(rows[i].name), field[i]->racerDetails.racerName);
        // Index 2 is the player, who starts third. Row 1 carries the name "You" but must keep the
        // normal colour, since the match is by record.
        const kv::Color& want = i == 2 ? hud->racingUI.playerColor : hud->racingUI.normalColor;
        EXPECT_EQ(rows[i].name->color(), want);
        EXPECT_EQ(rows[i].position->color(), want);
    }
    // The player overtakes: rank order changes, the colour goes with the record.
    std::swap(ranks->racerRanks[1].racer, ranks->racerRanks[2].racer);
    // Only the rank entries were swapped and no refresh is called, so the frame alone must move
    // both the names and the colours.
    Frames(1);
    EXPECT_EQ(Text(rows[1].name), "You");
    EXPECT_EQ(rows[1].name->color(), hud->racingUI.playerColor);
    EXPECT_EQ(rows[0].name->color(), hud->racingUI.normalColor) << "the rival called You";
    EXPECT_EQ(rows[2].name->color(), hud->racingUI.normalColor);
}

TEST_F(InRaceHud, ASingleRacerWritesNoStandingsAndASpeedTrapShowsMph) {
    {
        SCOPED_TRACE("one racer");
        Race(RaceType::Circuit, 1, 1);
        Hud();
        hud->RefreshInRaceStandings();
        race->_raceState = RaceState::Racing;
        Frames(1);
        EXPECT_EQ(Text(hud->racingUI.inRaceStandings[0].name), "");
        EXPECT_FALSE(
            hud->racingUI.inRaceStandings[0].position->transform()->parent()->gameObject()->activeSelf());
    }
    Restart();
    {
        SCOPED_TRACE("speed trap, bike in KPH");
        Race(RaceType::SpeedTrap, 2, 2);
        // The bike's unit must not affect the standings: the speed records are printed as they
        // stand, with "mph", although the gauge would use KPH.
        bike->_speedUnit = SpeedUnit::KPH;
        ranks->racerRanks[0].speedRecord = 212.5f;
        ranks->racerRanks[1].speedRecord = 98.0f;
        Hud();
        race->_raceState = RaceState::Racing;
        Frames(1);
        // One decimal is kept when there is one, so 212.5 stays 212.5, while 98.0 is shown as 98.
        EXPECT_EQ(Text(hud->racingUI.inRaceStandings[0].name), "Rider1 [212.5 mph]");
        EXPECT_EQ(Text(hud->racingUI.inRaceStandings[1].name), "You [98 mph]");
    }
}

TEST_F(InRaceHud, MessagesPostedDuringOneShowWaitAndComeNewestFirstInWhite) {
    Race(RaceType::Circuit, 2, 1);
    Hud();
    const kv::Color red{1, 0, 0, 0.3f};
    hud->ShowRaceInfo("first", 1.0f, red);
    hud->ShowRaceInfo("second", 5.0f, red);
    hud->ShowRaceInfo("third", 5.0f, red);
    const kv::Ref<kv::Text>& label = hud->racingUI.raceInfo;
    // No frame has run since posting, so the first message is written directly by the call, and
    // the two later ones must not replace it.
    EXPECT_EQ(label->text(), "first");
    EXPECT_EQ(label->color(), (kv::Color{1, 0, 0, 1})) << "the colour, opaque";
    struct Seen {
        float at;  // s after posting
        std::string text;
    };
    float t = 0.0f;
    // The first message outlasts its 1 s and is still there at 1.4 s. The waiting ones don't get
    // the 5 s they asked for: "third" comes after 1.4 s and is gone by 4.3 s, so it shows for less
    // than 3 s, and "second" follows it.
    for (const Seen& s : {Seen{0.9f, "first"}, Seen{1.4f, "first"}, Seen{1.6f, "third"}, Seen{3.8f, "third"},
                          Seen{4.3f, "second"}, Seen{6.2f, "second"}, Seen{7.2f, ""}}) {
        // Seconds advances by a difference, so `t` holds the time already played.
        Seconds(s.at - t);
        t = s.at;
        EXPECT_EQ(label->text(), s.text) << "at " << s.at << " s";
        if (s.text == "third" || s.text == "second") {
            kv::Color c = label->color();
            // Only red, green and blue are compared, with the alpha replaced by 1, because the
            // opacity of a waiting message is not fixed here. The red it was posted with must be
            // gone.
            EXPECT_EQ((kv::Color{c.r, c.g, c.b, 1}), kv::Color::white);
        }
    }
    EXPECT_TRUE(hud->raceInfos.empty());
}

TEST_F(InRaceHud, GaugesShowSpeedUnitGearNeedleAndNitro) {
    struct Case {
        float speed;
        SpeedUnit unit;
        int gear;
        float nitro, needle;
        std::string speedText;
    };
    Race(RaceType::Circuit, 2, 1);
    Hud();
    // The needle runs from -20 to 220 degrees, with 85 percent of the sweep covering the first 220
    // units of speed. At 120 that is -20 + 240 * 0.4636, about 91.3; at 300 the share would be
    // 1.16, so it is held at 1 and gives 220.
    for (const Case& c :
         {Case{0, SpeedUnit::MPH, 1, 0.0f, -20.0f, "0MPH"},
          Case{120, SpeedUnit::KPH, 4, 0.5f, -20.0f + 240.0f * (120.0f / 220.0f * 0.85f), "120KPH"},
          Case{300, SpeedUnit::MPH, 6, 1.0f, 220.0f, "300MPH"}}) {
        SCOPED_TRACE(c.speedText);
        bike->currentSpeed = c.speed;
        bike->_speedUnit = c.unit;
        bike->currentGear = c.gear;
        bike->nitroCapacity = c.nitro;
        Frames(1);
        EXPECT_EQ(Text(hud->vehicleUI.currentSpeed), c.speedText);
        EXPECT_EQ(Text(hud->vehicleUI.currentGear), std::to_string(c.gear));
        EXPECT_NEAR(hud->vehicleUI.needleRotation, c.needle, 1e-3f);
        // The needle turns the opposite way to the stored angle, and Euler angles may come back
        // wrapped: -220 can read as 140. DeltaAngle treats the two as equal.
        EXPECT_NEAR(kv::Mathf::DeltaAngle(hud->vehicleUI.needle->eulerAngles().z, -c.needle), 0.0f, 1e-2f);
        EXPECT_FLOAT_EQ(hud->vehicleUI.nitroBar->fillAmount(), c.nitro);
    }
}

TEST_F(InRaceHud, RiderAnimationFollowsTheBikesMotion) {
    struct Case {
        const char* name;
        float speed, direction, lean;
        RaceState state;
        bool stopAnims;
        std::string anim;  // "" : no new trigger
        float animSpeed;
        bool backmoving;
    };
    // The rows pin down which rule wins. Rolling backwards comes from the direction, a negative
    // lean is to the right, and a near-standing bike triggers nothing until the race is running.
    // The speed of 0 in the rows without a trigger is never compared.
    const std::vector<Case> cases{
        {"rolling backwards", 4, -1, 0, RaceState::Racing, false, "BackWardAnim", 1, true},
        {"leaning right", 40, 1, -0.2f, RaceState::Racing, false, "leanrightAnim", 0.3f, false},
        {"leaning left", 40, 1, 0.2f, RaceState::Racing, false, "leanleftAnim", 0.3f, false},
        {"standing while racing", 0, 1, 0, RaceState::Racing, false, "OneLegControlAnim", 1, false},
        {"standing before the start", 2, 1, 0, RaceState::StartingGrid, false, "", 0, false},
        {"pulling away", 8, 1, 0, RaceState::Racing, false, "startfromzeroAnim", 1, false},
        {"riding", 60, 1, 0, RaceState::Racing, false, "driveloopanim", 0.3f, false},
        {"after the finish", 60, -1, 0.5f, RaceState::Complete, true, "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Race(RaceType::Circuit, 2, 1);
        race->_raceState = c.state;
        RaceManager::StopAnims = c.stopAnims;
        // The last case has direction -1 and is seeded with true, so its flag would have to be
        // left alone or set again; the others start from false.
        RaceUI::Backmoving = c.stopAnims;  // must stay as it was while animations are stopped
        bike->currentSpeed = c.speed;
        bike->MovingDirection = c.direction;
        bike->targetAngle = kv::Quaternion{0, 0, c.lean, 1};
        Hud();
        // Hud has already run one frame, so the HUD has been updated three times when the trigger
        // list must still hold a single entry.
        Frames(2);
        if (c.anim.empty()) {
            EXPECT_TRUE(rider->triggers.empty());
        } else {
            ASSERT_EQ(rider->triggers, std::vector<std::string>{c.anim}) << "fired once over two frames";
            EXPECT_FLOAT_EQ(rider->speed, c.animSpeed);
        }
        EXPECT_EQ(RaceUI::Backmoving, c.backmoving);
    }
}

TEST_F(InRaceHud, ChangeAnimFiresATriggerOncePerChangeButSetsTheSpeedEveryTime) {
    Race(RaceType::Circuit, 2, 1);
    Hud();
    hud->Player_biker = bike;
    hud->ChangeAnim("Crash", 0.5f);
    // An odd value in between means that only a second write by ChangeAnim can bring the speed to
    // 0.7.
    rider->speed = 9.0f;
    hud->ChangeAnim("Crash", 0.7f);
    EXPECT_EQ(rider->triggers, std::vector<std::string>{"Crash"});
    EXPECT_FLOAT_EQ(rider->speed, 0.7f);
}

TEST_F(InRaceHud, StartCountDownClearsTheHelpFlagFromLevelTwoOnAndOnlyThenCounts) {
    struct Case {
        int level;
        bool helpPending;
        bool counts;
    };
    // On level one a pending help holds the countdown back. From level two on the flag is cleared
    // by the call itself and the countdown begins, so levels 2 and 5 count even with help pending.
    for (const Case& c :
         {Case{1, true, false}, Case{1, false, true}, Case{2, true, true}, Case{5, true, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.helpPending ? ", help pending" : ""));
        // Restart keeps the store, so a flag cleared in one case would otherwise still be clear in
        // the next.
        prefs.DeleteAll();
        Restart();
        // Set after Restart, which resets the career link along with the other statics.
        CareerLink::currentLevel = [&c] { return c.level; };
        // A missing key counts as help still pending, so only the other cases write it.
        if (!c.helpPending) kv::PlayerPrefs::SetInt(Keys::kNeedHelp, RaceUI::kNeedHelpNone);
        Race(RaceType::Circuit, 2, 1);
        Hud();
        hud->StartCountDown(0.0f);
        Seconds(1.5f);
        EXPECT_EQ(race->countdownBegun(), c.counts);
        // The flag must be clear exactly where the countdown began, so on level one with help
        // pending it stays as it was.
        EXPECT_EQ(kv::PlayerPrefs::GetInt(Keys::kNeedHelp) == RaceUI::kNeedHelpNone, c.counts);
    }
}

TEST_F(InRaceHud, WrongWaySignShowsExactlyWhileThePlayerRidesTheWrongWay) {
    Race(RaceType::Circuit, 2, 1);
    Hud();
    race->_raceState = RaceState::Racing;
    // Going back to true checks that the sign can return after it has been cleared.
    for (bool wrong : {true, false, true}) {
        me->goingWrongway = wrong;
        Frames(1);
        EXPECT_EQ(Text(hud->racingUI.wrongwayText), wrong ? "Wrong Way!" : "");
        EXPECT_EQ(hud->racingUI.wrongwayImage->enabled(), wrong);
    }
}

TEST_F(InRaceHud, StartClearsTheHudAndTheInstanceGoesWithItsObject) {
    Race(RaceType::Circuit, 3, 1);
    // The stale text is written before the HUD starts, so an empty countdown afterwards shows that
    // starting cleared it.
    Hud([](RaceUI& h) {
        h.racingUI.countdown->SetText("stale");
        h.startingGrid[0].name->SetText("stale");
    });
    EXPECT_EQ(RaceUI::instance.get(), hud);
    EXPECT_EQ(Text(hud->racingUI.countdown), "");
    // The last row is numbered at the start although only three racers are in the field.
    EXPECT_EQ(Text(hud->racingUI.inRaceStandings[7].position), "8");
    hud->SetCountDownText("3");
    EXPECT_EQ(Text(hud->racingUI.countdown), "3");
    kv::DestroyImmediate(hud->gameObject());
    // No frame runs after the destruction, so the static instance and the scene link must both
    // read empty at once.
    EXPECT_FALSE(RaceUI::instance);
    EXPECT_EQ(RaceSceneLinks::Hud(), nullptr);
}

}  // namespace
}  // namespace hudtest

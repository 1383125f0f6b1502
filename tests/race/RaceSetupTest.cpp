// The race's set-up: the hand-off copied from the store, the race-type rules, the starting grid and
// its player slot, opponent templates, names and the garage's figures for the player's bike.
#include <set>

#include "platform/render/Texture2D.h"
#include "race/DataLoader.h"
#include "race/RaceRig.h"
#include "race/RacerNamesFile.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;
using racetest::RaceRig;

namespace {

// Lays a full race scene and finds the grid slot the player landed on. The loader and race-type
// tests do without both helpers: they put a RaceManager on an inactive object and call the one
// method under test, with no frame run before the checks.
class Setup : public RaceRig {
protected:
    // A race of `racers` on a grid of `slots`, spawned; the countdown waits (no "needhelp" yet).
    void Spawn(int racers, int slots, const std::function<void(RaceManager&)>& configure = {}) {
        // Route, grid and templates have to exist before Build(), which hands the race manager
        // whatever the rig holds at that moment. One opponent template is made per opponent, so 6
        // racers give 5 templates.
        Route();
        Grid(slots);
        Templates(racers - 1);
        Build([&](RaceManager& r) {
            r.totalRacers = racers;
            // Runs after totalRacers is set, so a test can override the count, as the clamping
            // test does with 0.
            if (configure) configure(r);
        });
    }
    // Finds the slot by position: neighbouring slots are 4 m apart, so at most one can be within 1
    // cm of the player. The result counts from 1, to compare with playerStartRank, and is 0 when
    // the player stands on no slot. Needs a spawned player.
    int PlayerSlot() {
        kv::Vector3 at = Player()->transform()->position();
        for (size_t i = 0; i < race->spawnpoints.size(); ++i)
            if ((race->spawnpoints[i]->transform()->position() - at).magnitude() < 0.01f)
                return static_cast<int>(i) + 1;
        return 0;
    }
};

// The store counts opponents while the race counts racers, so the loader adds the player: 5 stored
// opponents give 6 racers, and 0 gives a lone rider. With no key stored the field stays at 4
// racers and 3 laps.
TEST_F(Setup, TheLoaderCopiesTheHandOffAndLeavesTheSceneValuesWhereAKeyIsMissingOrUnknown) {
    struct Case {
        const char* what;
        std::function<void()> store;
        std::string playerName;
        int laps, racers;
        AiDifficulty difficulty;
        RaceType type;
    };
    // No case stores Hard, so finding it afterwards shows that the loader left the scene's
    // difficulty alone.
    const AiDifficulty scene = AiDifficulty::Hard;  // configured in the scene
    const Case cases[] = {
        {"nothing stored", [] {}, "You", 3, 4, scene, RaceType::Circuit},
        {"free-ride hand-off",
         [] {
             PlayerPrefs::SetInt(Keys::kOpponents, 0);
             PlayerPrefs::SetInt(Keys::kLaps, 1000);
         },
         "You", 1000, 1, scene, RaceType::Circuit},
        {"a career race",
         [] {
             PlayerPrefs::SetString(Keys::kPlayerName, "Mia");
             PlayerPrefs::SetInt(Keys::kLaps, 2);
             PlayerPrefs::SetInt(Keys::kOpponents, 5);
             // The stored text has to use the enumerator's own spelling. The last case stores
             // "medium", which matches no difficulty and leaves the scene's Hard in place.
             PlayerPrefs::SetString(Keys::kAiDifficulty, "Meduim");
             PlayerPrefs::SetString(Keys::kRaceType, "Elimination");
         },
         "Mia", 2, 6, AiDifficulty::Meduim, RaceType::Elimination},
        {"empty name, Custom, lower-case names",
         [] {
             PlayerPrefs::SetString(Keys::kPlayerName, "");
             PlayerPrefs::SetString(Keys::kAiDifficulty, "Custom");
             PlayerPrefs::SetString(Keys::kRaceType, "circuit");
         },
         "You", 3, 4, scene, RaceType::Circuit},
        {"unknown difficulty text", [] { PlayerPrefs::SetString(Keys::kAiDifficulty, "medium"); }, "You", 3,
         4, scene, RaceType::Circuit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh() builds a new world on the same store, so keys written by the previous case would
        // leak into this one unless they are deleted first.
        prefs.DeleteAll();
        Fresh();
        c.store();
        auto* go = kv::GameObject::Create("Race");
        go->SetActive(false);
        auto* r = go->AddComponent<RaceManager>();
        r->aiDifficulty = scene;
        go->AddComponent<DataLoader>()->LoadInto(*r);
        EXPECT_EQ(r->playerName, c.playerName);
        EXPECT_EQ(r->totalLaps, c.laps);
        EXPECT_EQ(r->totalRacers, c.racers);
        EXPECT_EQ(r->aiDifficulty, c.difficulty);
        EXPECT_EQ(r->_raceType, c.type);
    }
}

// The career case above shows that a stored "Elimination" is normally applied. With loadRaceType
// off the loader must skip that key, or a free ride would inherit the knock-out rules of the last
// career race.
TEST_F(Setup, FreeRideKeepsItsOwnRaceTypeWhateverTheLastCareerRaceStored) {
    PlayerPrefs::SetString(Keys::kRaceType, "Elimination");
    auto* go = kv::GameObject::Create("Race");
    go->SetActive(false);
    auto* r = go->AddComponent<RaceManager>();
    auto* loader = go->AddComponent<DataLoader>();
    loader->loadRaceType = false;
    loader->LoadInto(*r);
    EXPECT_EQ(r->_raceType, RaceType::Circuit);
}

// Calls ApplyRaceTypeRules() directly on a manager whose fields are set by hand, so each row shows
// what the rules alone change.
TEST_F(Setup, RaceTypeRulesSetRacersLapsAndClocks) {
    struct Case {
        RaceType type;
        int loadedRacers;
        bool timeLimit;
        int racers, laps;
        TimerType timer;
    };
    // Lap knock-out runs one lap fewer than it has racers, as one goes out per lap: 4 racers give
    // 3 laps, 2 give 1. Both knock-out types raise a field of 1 to 2, since somebody has to be
    // knocked out. Time trial and drift cut the field to the player. Drift counts down only when
    // timeLimit is set.
    const Case cases[] = {
        {RaceType::Circuit, 4, false, 4, 3, TimerType::CountUp},
        {RaceType::LapKnockout, 4, false, 4, 3, TimerType::CountUp},
        {RaceType::LapKnockout, 1, false, 2, 1, TimerType::CountUp},
        {RaceType::TimeTrial, 6, false, 1, 3, TimerType::CountUp},
        {RaceType::SpeedTrap, 5, false, 5, 3, TimerType::CountUp},
        {RaceType::Checkpoints, 4, false, 4, 3, TimerType::CountDown},
        {RaceType::Elimination, 1, false, 2, 3, TimerType::CountUp /* set below */},
        {RaceType::Drift, 6, false, 1, 3, TimerType::CountUp},
        {RaceType::Drift, 6, true, 1, 3, TimerType::CountDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(RaceTypeName(c.type)) + " loaded with " + std::to_string(c.loadedRacers));
        auto* go = kv::GameObject::Create("Race");
        go->SetActive(false);
        auto* r = go->AddComponent<RaceManager>();
        r->_raceType = c.type;
        r->totalRacers = c.loadedRacers;
        r->timeLimit = c.timeLimit;
        r->showStartingGrid = true;
        // The rules copy this into eliminationCounter, the running clock, which is checked below.
        r->eliminationTime = 30.0f;
        r->ApplyRaceTypeRules();
        EXPECT_EQ(r->totalRacers, c.racers);
        EXPECT_EQ(r->totalLaps, c.laps);
        // Elimination is checked here instead of through the table's timer column: it counts down,
        // and its clock must start at the full eliminationTime.
        if (c.type == RaceType::Elimination) {
            EXPECT_EQ(r->timerType, TimerType::CountDown);
            EXPECT_FLOAT_EQ(r->eliminationCounter, 30.0f);
        } else {
            EXPECT_EQ(r->timerType, c.timer);
        }
        // showStartingGrid was switched on above, so the rules have to clear it for the two solo
        // types. Replay differs: only time trial loses it, and drift keeps it.
        bool alone = c.type == RaceType::TimeTrial || c.type == RaceType::Drift;
        EXPECT_EQ(r->showStartingGrid, !alone) << "time trial and drift skip the grid view";
        EXPECT_EQ(r->enableReplay, c.type != RaceType::TimeTrial);
    }
}

// Collects the slots the player gets over many seeds and compares the whole set, which catches a
// slot that is missing as well as one that should not be drawn.
TEST_F(Setup, GridSlotOfThePlayerByFieldSizeLevelAndMode) {
    struct Case {
        const char* what;
        int racers;
        int careerLevel;
        PlayerSpawnPosition mode;
        int chosenSlot;
        std::set<int> slots;  // the slots the player may get
    };
    // A random draw starts at slot 5 and stays short of the last slot: 7 racers give 5 or 6, and
    // 12 give 5 to 8. With 4 or 5 racers nothing is left to draw and the player starts last.
    // Career level 1 overrides both modes with slot 2, or slot 1 when alone. A selected slot
    // beyond the field becomes the last one, so 9 among 3 racers gives 3.
    const Case cases[] = {
        {"4 racers, random", 4, 3, PlayerSpawnPosition::Randomized, 4, {4}},
        {"5 racers, random: no room to draw, last", 5, 3, PlayerSpawnPosition::Randomized, 4, {5}},
        {"7 racers, random", 7, 3, PlayerSpawnPosition::Randomized, 4, {5, 6}},
        {"12 racers, random", 12, 3, PlayerSpawnPosition::Randomized, 4, {5, 6, 7, 8}},
        {"level 1, random", 7, 1, PlayerSpawnPosition::Randomized, 4, {2}},
        {"level 1, selected", 4, 1, PlayerSpawnPosition::Selected, 4, {2}},
        {"level 1 alone", 1, 1, PlayerSpawnPosition::Selected, 1, {1}},
        {"selected slot 3", 6, 3, PlayerSpawnPosition::Selected, 3, {3}},
        {"selected slot past the field", 3, 3, PlayerSpawnPosition::Selected, 9, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<int> seen;
        // The widest case has four slots. If they are drawn evenly, the chance of one given slot
        // not turning up in 24 draws is 0.75^24, about 0.001. The seeds are fixed, so the outcome
        // repeats from run to run.
        for (uint64_t s = 1; s <= 24; ++s) {
            // Fresh() seeds the generator from `seed` and puts `level` back to 3, so the seed has
            // to be set before it and the level after it.
            seed = s;
            Fresh();
            level = c.careerLevel;
            // The grid has 12 slots in every case, so the limit on the player's slot comes from
            // the number of racers and not from the grid.
            Spawn(c.racers, 12, [&](RaceManager& r) {
                r._playerSpawnPosition = c.mode;
                r.playerStartRank = c.chosenSlot;
            });
            ASSERT_NE(Player(), nullptr);
            EXPECT_EQ(static_cast<int>(Racers().size()), c.racers) << "every racer on the grid";
            seen.insert(PlayerSlot());
            // The race writes the slot it settled on back to playerStartRank, replacing the
            // configured one: 4 becomes 5 or 6 in the field of 7.
            EXPECT_EQ(race->playerStartRank, PlayerSlot());
        }
        EXPECT_EQ(seen, c.slots) << "every allowed slot is drawn, and no other";
    }
}

TEST_F(Setup, FieldAndLapsAreClampedToTheGridAndRange) {
    struct Case {
        int racers, slots, laps;
        int expectRacers, expectLaps;
    };
    // The field is cut to the slots available and raised to at least 1; laps are held between 1
    // and 1000. So 8 racers on 5 slots become 5, 0 laps become 1 and 5000 become 1000.
    for (const Case& c : {Case{8, 5, 0, 5, 1}, Case{3, 6, 5000, 3, 1000}, Case{0, 4, 2, 1, 2}}) {
        SCOPED_TRACE(std::to_string(c.racers) + " racers on " + std::to_string(c.slots) + " slots");
        Fresh();
        Spawn(std::max(c.racers, 1), c.slots, [&](RaceManager& r) {
            // Puts the raw count back after Spawn() was given at least 1, so the 0 reaches the
            // race manager's own clamp.
            r.totalRacers = c.racers;
            r.totalLaps = c.laps;
        });
        EXPECT_EQ(race->totalRacers, c.expectRacers);
        EXPECT_EQ(race->totalLaps, c.expectLaps);
        EXPECT_EQ(static_cast<int>(Racers().size()), c.expectRacers);
    }
}

// With no slots the field drops to 0, below the minimum of 1 that holds on a usable grid.
TEST_F(Setup, AGridWithoutSlotsSpawnsNobodyAndAMissingBikeFallsBackToBikeZero) {
    Spawn(4, 0);
    EXPECT_TRUE(Racers().empty());
    EXPECT_EQ(race->totalRacers, 0);

    Fresh();
    PlayerPrefs::SetInt(Keys::kMVehicleIndex, 17);  // only bike 0 exists in this scene
    Spawn(4, 4);
    ASSERT_NE(Player(), nullptr) << "the player rides bike 0 instead of standing on an empty grid";
    EXPECT_EQ(race->SelectedBikeNum, 0);
    EXPECT_EQ(static_cast<int>(Racers().size()), 4);
}

TEST_F(Setup, OrderSpawningWithTooFewTemplatesDrawsAtRandomWithDuplicates) {
    // Laid by hand because Spawn() makes a template for each opponent, and this needs four
    // opponents from three templates.
    Route();
    Grid(5);
    Templates(3);
    Build([](RaceManager& r) {
        r.totalRacers = 5;
        r._aiSpawnType = AISpawnType::Order;
    });
    EXPECT_EQ(race->_aiSpawnType, AISpawnType::Randomized);
    EXPECT_TRUE(race->allowDuplicateRacers);
    EXPECT_EQ(static_cast<int>(Opponents().size()), 4) << "four opponents from three templates";

    Fresh();
    Route();
    Grid(4);
    Templates(3);
    Build([](RaceManager& r) {
        r.totalRacers = 4;
        r._aiSpawnType = AISpawnType::Order;
    });
    std::set<std::string> objects;
    // Object names tell which template a racer came from. Three opponents with three different
    // names mean that no template was used twice.
    for (Statistics* s : Opponents()) objects.insert(s->gameObject()->name);
    EXPECT_EQ(objects, (std::set<std::string>{"Rival0", "Rival1", "Rival2"}))
        << "each template once, no (Clone)";
    EXPECT_TRUE(race->opponentCars.empty()) << "consumed while spawning";
}

TEST_F(Setup, RacersAreNamedAndANamesPoolThatRunsOutRefills) {
    Spawn(6, 6, [](RaceManager& r) {
        r.opponentNames = {"Ada", "Bo"};
        r.playerName = "Mia";
    });
    EXPECT_EQ(Player()->racerDetails.racerName, "Mia");
    // A multiset keeps the repeats. Names are used up before the pool refills, so five opponents
    // take Ada and Bo twice each and one of them a third time.
    std::multiset<std::string> names;
    for (Statistics* s : Opponents()) {
        EXPECT_FALSE(s->racerDetails.racerName.empty()) << "five opponents, two names: the pool refills";
        names.insert(s->racerDetails.racerName);
    }
    EXPECT_EQ(names.size(), 5u);
    EXPECT_GE(names.count("Ada"), 2u);
    EXPECT_GE(names.count("Bo"), 2u);

    Fresh();
    Spawn(4, 4);
    std::set<std::string> unique;
    for (Statistics* s : Opponents()) unique.insert(s->racerDetails.racerName);
    EXPECT_EQ(unique.size(), 3u) << "with enough names none repeats";
}

// A line holding only spaces counts as blank, while the space inside "Cy Lee" is kept. A file that
// can't be found is reported in the result, with an error text and no names.
TEST_F(Setup, TheNamesFileSkipsBlankLinesAndLineEnds) {
    EXPECT_EQ(RacerNamesFile::Parse("Ada\r\n\r\nBo\n  \nCy Lee\r\n"),
              (std::vector<std::string>{"Ada", "Bo", "Cy Lee"}));
    EXPECT_TRUE(RacerNamesFile::Parse("").empty());
    RacerNamesResult missing = RacerNamesFile::LoadFrom("/nonexistent/RacerNames.txt");
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.names.empty());
    EXPECT_FALSE(missing.error.empty());
}

TEST_F(Setup, ThePlayersBikeTakesTheGaragesRiderTextureAndTopSpeedWhenAMenuRan) {
    auto lists = std::make_shared<MenuLists>();
    lists->BikeMaxSpeed = {111, 222};
    auto texture = std::make_shared<kv::Texture2D>(1, 1, false);
    // Entry 0 has no texture, so finding this one on the material at the end means that entry 1,
    // the selected bike's, was read.
    lists->PersonMaterial = {nullptr, texture};
    // Must come before Build(), whose single frame runs the set-up, and after any Fresh(), which
    // withdraws the published lists.
    GarageTables::Publish(lists);
    PlayerPrefs::SetInt(Keys::kMVehicleIndex, 1);
    Route();
    Grid(2);
    Templates(1);
    auto material = std::make_shared<kv::Material>("Standard");
    Build([&](RaceManager& r) {
        // The rig has already added the template as bike 0 when this runs, so the second push
        // makes index 1 valid. Without it the selection would fall back to bike 0.
        r.playerCar.push_back(playerTemplate);  // bike 1 exists too
        r.PersonMaterial = material;
        r.totalRacers = 2;
    });
    EXPECT_EQ(race->SelectedBikeNum, 1);
    EXPECT_EQ(material->mainTexture(), texture);
}

}  // namespace

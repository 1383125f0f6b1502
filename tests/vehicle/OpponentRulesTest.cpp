// The computer rider: its difficulty table, steering and caution, the inputs it writes, and its rules
// on a test oval: racers beside and ahead, overtaking, brake zones, nitro triggers, being stuck,
// knocked out or finished, and riding without a route.
#include <memory>
#include <string>

#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "state/GarageTables.h"
#include "vehicle/BrakeZone.h"
#include "vehicle/OvalTrack.h"
#include "vehicle/RiderRig.h"

using ridertest::Oval;
using ridertest::OvalRacer;
using ridertest::SpawnOnOval;
using Level = AiDifficulty;

namespace {

// Gives the tests either a bare floor, where one rule is called by hand on hand-placed objects, or
// the oval, where whole stretches are ridden and the outcome is read from the race record. The
// seed is fixed in SetUp, so random draws repeat from run to run.
class Opponent : public ridertest::RiderRig {
protected:
    Oval oval;
    void SetUp() override {
        RiderRig::SetUp();
        CountingHooks();
        kv::Random::InitState(7);
    }
    void TearDown() override {
        // Withdraws the tables a test may have published, so that the next test does not read
        // them.
        GarageTables::Publish(nullptr);
        RiderRig::TearDown();
    }
    // A rider standing on a bare floor, set up for one call of its rules (no oval).
    OvalRacer Standing() {
        auto* floor = kv::GameObject::Create("Floor");
        // The box is 2 thick and centred at y = -1, which puts its top at y = 0, where the bike is
        // set down.
        floor->transform()->SetPosition({0, -1, 0});
        floor->AddComponent<kv::BoxCollider>()->SetSize({400, 2, 400});
        OvalRacer r = SpawnOnOval(oval, "Rider", 0.0f);
        // Moves the bike from the oval's line to the origin without rotation. Ahead is then +z and
        // right is +x, and the tests can place walls, racers and target points in plain
        // coordinates.
        r.bike->transform()->SetPosition({0, 0, 0});
        r.bike->transform()->SetRotation(kv::Quaternion::identity);
        Frames(2);
        return r;
    }
    // Converts from m/s, the body's unit, to mph, the unit the expected speeds are in: 20 m/s
    // gives 44.7.
    float Mph(const OvalRacer& r) const { return r.bike->rigid->velocity().magnitude() * 2.237f; }
};

TEST_F(Opponent, EachLevelSetsItsRowOfTheDifficultyTable) {
    struct Row {
        Level level;
        float top, accel, wanderMin, wanderMax, brake, caution, nitroMin, nitroMax;
    };
    // From Meduim up both wander bounds are 0, so the two range checks together demand exactly 0.
    const Row rows[] = {
        {Level::Easy, 110, 0.3f, 0.3f, 0.45f, 0.3f, 0.6f, 0.0f, 0.7f},
        {Level::EasyMedium, 130, 0.5f, 0.2f, 0.35f, 0.3f, 0.7f, 0.0f, 0.25f},
        {Level::Meduim, 140, 0.7f, 0, 0, 0.7f, 0.6f, 0.25f, 0.75f},
        {Level::Hard, 140, 0.8f, 0, 0, 0.8f, 0.75f, 0.3f, 8.0f},
        {Level::veryHard1, 154, 0.9f, 0, 0, 0.9f, 0.7f, 0.4f, 0.85f},
        {Level::extremHard2, 160, 0.9f, 0, 0, 0.9f, 0.8f, 0.5f, 0.8f},
        {Level::TooHard3, 170, 1.0f, 0, 0, 1.0f, 0.9f, 0.6f, 1.0f},
    };
    OvalRacer r = Standing();
    OpponentControl& ai = *r.rider;
    for (const Row& row : rows) {
        SCOPED_TRACE(AiDifficultyName(row.level));
        float wanderLo = 1e9f, wanderHi = -1e9f, nitroLo = 1e9f, nitroHi = -1e9f;
        // The wander and the nitro chance are drawn at random in a range, so one call proves
        // little. The lowest and highest of 400 draws are kept and compared with the bounds.
        for (int draw = 0; draw < 400; ++draw) {
            ai.SetDifficulty(row.level);
            wanderLo = std::min(wanderLo, ai.accelerationWander),
            wanderHi = std::max(wanderHi, ai.accelerationWander);
            nitroLo = std::min(nitroLo, ai.nitroProbability),
            nitroHi = std::max(nitroHi, ai.nitroProbability);
        }
        EXPECT_EQ(ai.difficulty, row.level);
        EXPECT_FLOAT_EQ(ai.topSpeed, row.top);
        EXPECT_FLOAT_EQ(r.bike->topSpeed, row.top) << "the bike's top speed too";
        EXPECT_FLOAT_EQ(ai.accelerationSensitivity, row.accel);
        EXPECT_FLOAT_EQ(ai.brakeSensitivity, row.brake);
        EXPECT_FLOAT_EQ(ai.cautionSpeed, row.caution);
        EXPECT_GE(wanderLo, row.wanderMin);
        EXPECT_LE(wanderHi, row.wanderMax);
        EXPECT_GE(nitroLo, row.nitroMin);
        EXPECT_LE(nitroHi, row.nitroMax);
        float span = row.nitroMax - row.nitroMin;
        // The draws must cover nine tenths of the range: for Easy, 0.63 of 0.7. A value drawn once
        // and kept would give a spread of 0.
        EXPECT_GT(nitroHi - nitroLo, 0.9f * span) << "a fresh draw on every call";
        // Levels without wander have a range of 0, and the strict comparison below would fail on 0
        // > 0.
        if (row.wanderMax > 0) {
            EXPECT_GT(wanderHi - wanderLo, 0.9f * (row.wanderMax - row.wanderMin));
        }
    }
}

TEST_F(Opponent, CustomChangesNothingAndAnUnknownLevelIsOnlyStored) {
    OvalRacer r = Standing();
    OpponentControl& ai = *r.rider;
    // Easy goes first so that there are known values, 110 and 0.3, which the later calls must
    // leave alone.
    ai.SetDifficulty(Level::Easy);
    ai.SetDifficulty(Level::Custom);
    EXPECT_EQ(ai.difficulty, Level::Easy) << "Custom is not even stored";
    EXPECT_FLOAT_EQ(ai.topSpeed, 110);
    // 9 has no row in the table. The difficulty field takes it, but the top speed and the
    // sensitivity keep Easy's values.
    ai.SetDifficulty(static_cast<Level>(9));
    EXPECT_EQ(static_cast<int>(ai.difficulty), 9);
    EXPECT_FLOAT_EQ(ai.topSpeed, 110);
    EXPECT_FLOAT_EQ(ai.accelerationSensitivity, 0.3f);
}

TEST_F(Opponent, EveryThemeRidesAtTheStadiumLevelsDifficulty) {
    auto lists = std::make_shared<MenuLists>();
    lists->menuTracks.resize(3);
    lists->menuTracks[2].aiDifficulty = Level::TooHard3;
    GarageTables::Publish(lists);
    struct Case {
        int level;
        Level expected;
    };
    // Levels count from 1, so level 3 reads entry 2. Levels 7 and 0 have no entry in the list of
    // three, and the rider ends on Easy, the level it was spawned with.
    for (Case c : {Case{3, Level::TooHard3}, Case{7, Level::Easy}, Case{0, Level::Easy}}) {
        SCOPED_TRACE("career level " + std::to_string(c.level));
        // Reads c by reference, so each pass sets the hook again before it spawns its rider.
        RiderRaceLink::currentLevel = [&] { return c.level; };
        OvalRacer r = SpawnOnOval(oval, "Rider", 0.0f);
        r.rider->SetDifficulty(Level::Easy);  // as the race spawns it
        Frames(1);
        EXPECT_EQ(r.rider->difficulty, c.expected);
        kv::Destroy(r.bike->gameObject());
        Frames(1);
    }
}

// The cases fit a steer of one hundredth per degree of heading error, capped at 1: 60 degrees
// gives 0.6 and 150 gives 1.0. The required speed falls linearly to 0.6 of the top speed at a 45
// degree bend and no further: 140 * 0.6 = 84, and 22.5 degrees lies halfway, at 112.
TEST_F(Opponent, SteersByHeadingErrorAndSlowsForTheBendAhead) {
    struct Case {
        float targetDegrees;  // where the target point lies, off the bike's heading
        float bendDegrees;    // how far the line ahead has turned
        float steer, required;
    };
    // Meduim: top speed 140, caution speed 0.6, caution angle 45.
    for (Case c : {Case{60, 0, 0.6f, 140}, Case{150, 0, 1.0f, 140}, Case{-30, 0, -0.3f, 140},
                   Case{0, 45, 0, 84}, Case{0, 90, 0, 84}, Case{0, 22.5f, 0, 112}}) {
        SCOPED_TRACE("target " + std::to_string(c.targetDegrees) + ", bend " + std::to_string(c.bendDegrees));
        OvalRacer r = Standing();
        OpponentControl& ai = *r.rider;
        ai.SetDifficulty(Level::Meduim);
        // Without wander the rider aims at the point itself, so the steer can be compared exactly.
        ai.maxWanderDistance = 0;
        r.record->noRoute = false;
        r.record->SetEnabled(false);  // the point is placed by hand
        float a = c.targetDegrees * kv::Mathf::Deg2Rad;
        // The point is 10 m away, sine on x and cosine on z, so a positive angle lies to the
        // right. Its own rotation, set next, stands for the direction of the line ahead.
        r.record->point->SetPosition({10 * std::sin(a), 0.7f, 10 * std::cos(a)});
        r.record->point->SetRotation(kv::Quaternion::Euler(0, c.bendDegrees, 0));
        // Standing has already run frames with the rider active. Spin, speed and top speed are set
        // again here so that the single call below starts from known values.
        r.bike->rigid->SetAngularVelocity(kv::Vector3::zero);
        ai.currentSpeed = 0;
        ai.topSpeed = 140;
        ai.NavigateAI();
        EXPECT_NEAR(r.bike->steerInput, c.steer, 1e-3f);
        EXPECT_NEAR(ai.requiredSpeed, c.required, 1e-2f);
        kv::Destroy(r.bike->gameObject());
        // Standing makes a new floor for each case, so the old one is looked up by name and
        // removed along with the bike.
        kv::Destroy(world.Find("Floor"));
        Frames(1);
    }
}

TEST_F(Opponent, FeedInputSplitsThrottleAndBrakeAndCountsAvoidanceTwice) {
    struct Case {
        const char* what;
        float motor, brake, steer, avoid;
        bool reverse;
        float outMotor, outBrake, outSteer;
    };
    // Throttle and brake usually arrive as the same number: its positive part becomes throttle,
    // its negative part brake. Avoidance counts double: 0.1 + 2 * -0.05 = 0. In reverse the
    // throttle goes to the brake input and the steer changes sign.
    for (const Case& c : {Case{"open throttle", 0.8f, 0.8f, 0.2f, 0, false, 0.8f, 0, 0.2f},
                          Case{"negative throttle brakes", -0.4f, -0.4f, 0, 0, false, 0, 0.4f, 0},
                          Case{"clamped", 3.0f, -3.0f, 0, 0, false, 1.0f, 1.0f, 0},
                          Case{"avoidance on top, twice", 0.5f, 0.5f, 0.1f, -0.05f, false, 0.5f, 0, 0.0f},
                          Case{"reversing", 1.0f, 1.0f, 0.3f, 0, true, 0, 1.0f, -0.3f}}) {
        SCOPED_TRACE(c.what);
        OvalRacer r = Standing();
        // Sensors writes this field too, so it is set after Standing's frames and directly before
        // the call.
        r.rider->avoidanceSteer = c.avoid;
        r.rider->reverse = c.reverse;
        r.rider->FeedInput(c.motor, c.brake, c.steer);
        EXPECT_FLOAT_EQ(r.bike->motorInput, c.outMotor);
        EXPECT_FLOAT_EQ(r.bike->brakeInput, c.outBrake);
        EXPECT_NEAR(r.bike->steerInput, c.outSteer, 1e-6f);
        r.rider->reverse = false;
        kv::Destroy(r.bike->gameObject());
        kv::Destroy(world.Find("Floor"));
        Frames(1);
    }
}

TEST_F(Opponent, SensorsSteerAwayFromARacerBesideAndIgnoreTheScenery) {
    struct Case {
        const char* what;
        kv::Vector3 other;  // where the other racer stands, from the rider
        bool racer;         // it carries a racer record
        bool left, right;
        float avoid;
    };
    // The positions are offsets from the rider at the origin. The post shows the split: it sets
    // the flag for its side just as a racer does, but without a racer record it adds no avoidance
    // steer.
    for (const Case& c : {Case{"racer on the right", {2.0f, 0, 0}, true, false, true, -0.05f},
                          Case{"racer on the left", {-2.0f, 0, 0}, true, true, false, 0.05f},
                          Case{"racer diagonally ahead right", {3.5f, 0, 6}, true, false, true, -0.05f},
                          Case{"a post on the right", {2.0f, 0, 0}, false, false, true, 0.0f},
                          Case{"nothing near", {30.0f, 0, 0}, true, false, false, 0.0f}}) {
        SCOPED_TRACE(c.what);
        OvalRacer r = Standing();
        kv::GameObject* other;
        if (c.racer) {
            other = SpawnOnOval(oval, "Other", 0.0f, 0.0f, false).bike->gameObject();
        } else {
            other = kv::GameObject::Create("Post");
            other->AddComponent<kv::BoxCollider>()->SetSize({0.5f, 2.0f, 0.5f});
        }
        // The post's box is 2 high around its centre and must be raised by 1 to stand on the
        // floor. A bike's origin is already at ground level.
        other->transform()->SetPosition(c.other + kv::Vector3{0, c.racer ? 0.0f : 1.0f, 0});
        other->transform()->SetRotation(kv::Quaternion::identity);
        // Frames pass after the move, and then Sensors is called by hand for the result that is
        // checked.
        Frames(2);
        r.rider->Sensors();
        EXPECT_EQ(r.rider->somethingLeft, c.left);
        EXPECT_EQ(r.rider->somethingRight, c.right);
        EXPECT_FLOAT_EQ(r.rider->avoidanceSteer, c.avoid);
        EXPECT_FALSE(r.rider->somethingFront);
        kv::Destroy(r.bike->gameObject());
        kv::Destroy(other);
        kv::Destroy(world.Find("Floor"));
        Frames(1);
    }
}

TEST_F(Opponent, CatchesASlowRacerOvertakesItAndGivesUpTheOvertakeOnceItIsBehind) {
    oval.Build();
    OvalRacer slow = SpawnOnOval(oval, "Slow", 60.0f, 0.0f, false);
    OvalRacer fast = SpawnOnOval(oval, "Fast", 0.0f);
    fast.rider->SetDifficulty(Level::Meduim);
    fast.rider->maxWanderDistance = 0;  // right behind the slow one
    bool overtook = false;
    float sideOffset = 0;
    // The fast bike starts 60 behind and the loop ends when it is 30 ahead, or after 20 s at 60
    // frames a second. A timeout is caught by the progress check further down.
    for (int step = 0; step < 60 * 20 && fast.record->progress < slow.record->progress + 30; ++step) {
        // The test drives the slow bike itself, with a top speed of 20 against the 140 of Meduim,
        // so the gap is sure to close.
        slow.bike->motorInput = 0.3f;  // crawls along the line
        slow.bike->topSpeed = 20;
        Frames(1);
        if (fast.rider->aiState == OpponentControl::AiState::Overtaking) {
            overtook = true;
            // Keeps the last offset seen while overtaking, since the state has ended by the time
            // it is checked.
            sideOffset = fast.rider->avoidOffset;
        }
    }
    EXPECT_TRUE(overtook) << "the racer ahead started an overtake";
    EXPECT_NE(sideOffset, 0.0f);
    EXPECT_GT(fast.record->progress, slow.record->progress + 20) << "and got past";
    // The slow racer is well behind by now. The extra second gives the rider time to drop the
    // overtake and return to its path.
    Run(1.0f);
    EXPECT_EQ(fast.rider->aiState, OpponentControl::AiState::FollowingPath) << "the overtake ended behind it";
    EXPECT_FALSE(fast.rider->overtakeNow);
}

TEST_F(Opponent, SlowsToTheBrakeZonesSpeedInsideItAndPicksUpAfter) {
    oval.Build(8.0f, false);
    auto* zone = kv::GameObject::Create("BrakeZone");
    zone->transform()->SetPosition(oval.PointAt(300) + kv::Vector3{0, 1, 0});
    auto* box = zone->AddComponent<kv::BoxCollider>();
    // The box covers the full road width and 45 on either side of the 300 mark, so the zone runs
    // from about 255 to 345.
    box->SetSize({2 * oval.halfWidth, 4, 90});
    box->SetIsTrigger(true);
    zone->AddComponent<BrakeZone>()->targetSpeed = 50;
    OvalRacer r = SpawnOnOval(oval, "Rider", 0.0f);
    r.rider->SetDifficulty(Level::TooHard3);
    float before = 0, inside = 0;
    while (r.record->progress < 335) {
        Frames(1);
        // Both readings are overwritten until their range ends. before is thus the last speed
        // ahead of the zone, and inside the speed near 335, after some 80 of braking distance.
        if (r.record->progress < 250) before = Mph(r);
        if (r.record->progress > 325) inside = Mph(r);
    }
    EXPECT_GT(before, 90.0f);
    EXPECT_TRUE(r.rider->brakezone);
    EXPECT_FLOAT_EQ(r.rider->brakeSpeed, 50.0f);
    EXPECT_LT(inside, 60.0f) << "down to about the zone's speed";
    while (r.record->progress < 380) Frames(1);
    EXPECT_FALSE(r.rider->brakezone) << "left the zone";
    EXPECT_FLOAT_EQ(r.rider->topSpeed, r.bike->topSpeed);
}

TEST_F(Opponent, ANitroTriggerFiresNitroForFiveSecondsByChance) {
    // Chances of 1 and -1 lie at or beyond the ends of a 0 to 1 draw, so the outcome does not
    // depend on the seed.
    for (float chance : {1.0f, -1.0f}) {
        SCOPED_TRACE("chance " + std::to_string(chance));
        OvalRacer r = Standing();
        r.rider->nitroProbability = chance;
        auto* trigger = kv::GameObject::Create("Nitro");
        trigger->tag = "NitroTrigger";
        auto* box = trigger->AddComponent<kv::BoxCollider>();
        // The trigger is created around the standing bike, so they overlap at once and the bike
        // need not ride into it.
        box->SetSize({6, 4, 6});
        box->SetIsTrigger(true);
        Frames(3);
        EXPECT_EQ(r.bike->usingNitro, chance > 0);
        // With the three frames above this makes 4.85 s, just short of the five. The next run
        // takes it to 5.25 s, just past them.
        Run(4.8f);
        EXPECT_EQ(r.bike->usingNitro, chance > 0) << "still burning at 4.8 s";
        Run(0.4f);
        EXPECT_FALSE(r.bike->usingNitro) << "over after 5 s";
        kv::Destroy(r.bike->gameObject());
        kv::Destroy(trigger);
        kv::Destroy(world.Find("Floor"));
        Frames(1);
    }
}

TEST_F(Opponent, StuckAgainstAWallItReversesThenRespawns) {
    OvalRacer r = Standing();
    r.rider->SetDifficulty(Level::Meduim);
    Oval::Wall("Front", {0, 0, 2.0f}, kv::Vector3::right, 6);
    // With the record off, the target point stays where it is put, 30 m ahead and behind the wall,
    // so the rider keeps trying to go through.
    r.record->SetEnabled(false);
    r.record->point->SetPosition({0, 0.7f, 30});
    r.bike->rigid->SetIsKinematic(true);  // held fast: neither pushing on nor reversing frees it
    // The runs add up to the moments that matter: 2.9 s is before the reverse, 3.1 s just after it
    // starts, 6.1 s after it ends, and 10 s at the respawn.
    Run(2.9f);
    ASSERT_LE(r.rider->currentSpeed, 3.0f);
    EXPECT_TRUE(r.rider->somethingFront);
    EXPECT_FALSE(r.rider->reverse);
    Run(0.2f);
    EXPECT_TRUE(r.rider->reverse) << "3 s stuck with something in front";
    // In reverse FeedInput sends the throttle to the brake input, so full brake here means backing
    // up at full power.
    EXPECT_FLOAT_EQ(r.bike->brakeInput, 1.0f);
    Run(3.0f);
    EXPECT_FALSE(r.rider->reverse) << "reverses for 3 s";
    EXPECT_EQ(respawns, 0);
    Run(3.9f);
    EXPECT_EQ(respawns, 1) << "10 s stuck";
    // The timer starts again with the respawn. If it kept running, the next check would respawn
    // the bike once more.
    EXPECT_LT(r.rider->stuckTimer, 1.0f);

    started = false;
    // 12 s is longer than the 10 s that led to the respawn above, so a check still running would
    // show as a second one.
    Run(12.0f);
    EXPECT_EQ(respawns, 1) << "no stuck checks before the race has started";
}

TEST_F(Opponent, AKnockedOutRiderRidesOnAtTheBrakeZoneSpeedOutOfEveryonesWay) {
    oval.Build(8.0f, false);
    OvalRacer r = SpawnOnOval(oval, "Rider", 0.0f);
    r.rider->SetDifficulty(Level::TooHard3);
    r.record->knocked = true;
    int ignore = kv::Physics::NameToLayer("IgnoreCollision");
    Run(1.5f);
    kv::GameObject* hull = r.bike->transform()->Find("Collider")->gameObject();
    EXPECT_EQ(hull->layer, ignore);
    EXPECT_EQ(r.bike->gameObject()->layer, 0) << "the racer's own object keeps its layer";
    // Undoing the layer by hand shows that the rule is applied again and again while the rider is
    // knocked out, not once when it happens.
    hull->layer = 0;  // a respawn puts it back on "Default" after 3 s
    Run(0.2f);
    EXPECT_EQ(hull->layer, ignore);
    float fastest = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        Frames(1);
        fastest = std::max(fastest, Mph(r));
    }
    // 100 replaces the 170 that TooHard3 sets. The bounds on the measured speed, 80 and 103, show
    // that the bike really rides at about that limit, with a little room for overshoot.
    EXPECT_FLOAT_EQ(r.rider->topSpeed, 100.0f);
    EXPECT_GT(fastest, 80.0f) << "still riding";
    EXPECT_LT(fastest, 103.0f);
}

TEST_F(Opponent, AFinishedOpponentLetsGoAndTheFinishedPlayerCruises) {
    oval.Build();
    // The two start side by side, 6 m apart, so that neither blocks the other. The tag set below
    // is what makes one of them the player.
    OvalRacer opponent = SpawnOnOval(oval, "Opponent", 0.0f, -3.0f);
    OvalRacer player = SpawnOnOval(oval, "Player", 0.0f, 3.0f);
    player.bike->gameObject()->tag = "Player";
    Run(3.0f);
    opponent.record->finished = player.record->finished = true;
    // Cleared once by hand. It can still be 0 after 15 s only if the rider has stopped writing
    // inputs.
    opponent.bike->motorInput = 0.0f;
    float fastest = 0;
    for (int i = 0; i < 60 * 15; ++i) {
        Frames(1);
        fastest = std::max(fastest, Mph(player));
    }
    EXPECT_FLOAT_EQ(opponent.rider->topSpeed, 0.0f);
    EXPECT_FLOAT_EQ(opponent.bike->motorInput, 0.0f) << "no input written any more";
    EXPECT_FLOAT_EQ(player.rider->topSpeed, 80.0f);
    EXPECT_GT(fastest, 70.0f);
    EXPECT_LT(fastest, 83.0f);
}

TEST_F(Opponent, WithoutARouteItLetsGoOfTheControlsAndNothingBreaks) {
    OvalRacer r = Standing();
    r.record->noRoute = true;
    // The bike is given 20 m/s so that there is motion to lose. With all inputs at 0 it must be
    // slower four seconds later.
    r.bike->rigid->SetVelocity({0, 0, 20});
    Run(4.0f);
    EXPECT_FLOAT_EQ(r.bike->motorInput, 0.0f);
    EXPECT_FLOAT_EQ(r.bike->brakeInput, 0.0f);
    EXPECT_FLOAT_EQ(r.bike->steerInput, 0.0f);
    EXPECT_TRUE(ridertest::Finite(r.bike->transform()->position()));
    EXPECT_LT(Mph(r), 20.0f * 2.237f) << "coasting";
    EXPECT_FALSE(r.rider->target);

    // A route of no length: the target point sits on the bike itself.
    r.record->noRoute = false;
    r.record->SetEnabled(false);
    // The direction from the bike to the point then has no length, a case where normalising or
    // taking an angle can yield NaN. The checks ask for zero steer and finite speed, throttle and
    // brake.
    r.record->point->SetPosition(r.bike->transform()->position());
    r.record->point->SetRotation(r.bike->transform()->rotation());
    // Wander would shift the target off the bike, and the zero distance would not be tested.
    r.rider->maxWanderDistance = 0;
    r.rider->NavigateAI();
    EXPECT_FLOAT_EQ(r.bike->steerInput, 0.0f);
    EXPECT_TRUE(std::isfinite(r.rider->requiredSpeed));
    EXPECT_TRUE(std::isfinite(r.bike->motorInput) && std::isfinite(r.bike->brakeInput));
}

}  // namespace

// A racer's progress: laps, checkpoints and their clocks, speed traps, wrong way, a fallen bike and
// its respawn, the best lap, and the times' text.
#include "platform/physics/Physics.h"
#include "race/RaceRig.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;
using racetest::RaceRig;

namespace {

// Drives racers along the test route by hand and checks what their Statistics record makes of it.
// Race builds the finish line and starts the race, Drive and Place put a racer at a distance along
// the route, and Cross delivers the touch of the line. Nodes passed while driving set
// passedAllNodes, and a crossing counts a lap and clears the flag, so a test has to drive before
// it crosses. Distances run on from lap to lap instead of starting again at 0.
class Progress : public RaceRig {
protected:
    kv::GameObject* finish = nullptr;
    // The finish line is made anew on each call, so after Fresh() the pointer refers to the new
    // world's line.
    RaceManager* Race(int opponents, const std::function<void(RaceManager&)>& configure = {}) {
        finish = FinishLine();
        return Started(opponents, configure);
    }
    // Calls the trigger handler directly, which gives exactly one touch per call wherever the
    // racer stands.
    void Cross(Statistics* racer) { racer->OnTriggerEnter(finish->GetComponent<kv::Collider>()); }
};

TEST_F(Progress, ALapCountsOnlyAfterEveryNodeAndOncePerCrossing) {
    Race(0, [](RaceManager& r) { r.totalLaps = 3; });
    Statistics* p = Player();
    Place(p, 0.0f);
    Frames(2);
    Cross(p);
    EXPECT_EQ(p->lap, 1) << "crossing the line before the last node counts nothing";
    Drive(p, 0.0f, Circuit()->Length * 0.6f, 120.0f);
    Cross(p);
    EXPECT_EQ(p->lap, 1) << "half a lap is not a lap";
    // Stops 1 unit short of the line: the last node is behind the racer, but no crossing has been
    // delivered yet.
    Drive(p, Circuit()->Length * 0.6f, Circuit()->Length - 1.0f, 120.0f);
    ASSERT_TRUE(p->passedAllNodes);
    Cross(p);
    // The first call cleared passedAllNodes, so this one finds the lap incomplete and counts
    // nothing.
    Cross(p);  // a second collider of the bike in the same physics step
    EXPECT_EQ(p->lap, 2) << "one crossing, one lap";
    EXPECT_FALSE(p->passedAllNodes);
    EXPECT_FALSE(hud->Shown("Final Lap!"));
    // Goes on from where the last drive stopped. This crossing starts lap 3 of 3, which is what
    // brings up the message.
    DriveLap(p, Circuit()->Length - 1.0f, finish);
    EXPECT_EQ(p->lap, 3);
    EXPECT_TRUE(hud->Shown("Final Lap!"));
    DriveLap(p, 2.0f * Circuit()->Length - 1.0f, finish);
    // One more than totalLaps: the crossing that ends the last lap still raises the counter, and
    // that marks the finish.
    EXPECT_EQ(p->lap, 4);
    EXPECT_TRUE(p->finishedRace);
    EXPECT_TRUE(race->raceCompleted);
}

TEST_F(Progress, WithOneLapTheFirstCrossingFinishesWithoutAFinalLapMessage) {
    Race(1, [](RaceManager& r) { r.totalLaps = 1; });
    Statistics* rival = Opponents().front();
    DriveLap(rival, 0.0f, finish);
    EXPECT_TRUE(rival->finishedRace);
    EXPECT_FALSE(race->raceCompleted) << "an opponent's finish does not end the player's race";
    DriveLap(Player(), 0.0f, finish);
    EXPECT_TRUE(Player()->finishedRace);
    EXPECT_FALSE(hud->Shown("Final Lap!"));
    // The race state follows the finish with a delay of 2 s, so it is read just after that.
    Run(2.1f);
    EXPECT_EQ(race->_raceState, RaceState::Complete) << "second of two is a podium";
}

TEST_F(Progress, TheNodeAfterTheLastWrapsAndTheFlagHoldsUntilTheCrossing) {
    Race(0);
    Statistics* p = Player();
    Drive(p, 0.0f, Circuit()->Length + 20.0f, 120.0f);  // past the line without touching it
    EXPECT_TRUE(p->passedAllNodes);
    // The 20 units past the line reach the first nodes again. The node number starts over, while
    // passedAllNodes has to survive until the line is touched.
    EXPECT_LT(p->currentNodeNumber, 3) << "counting starts over at node 0";
    Cross(p);
    EXPECT_EQ(p->lap, 2);
}

TEST_F(Progress, CheckpointClockCountsDownGainsTimeAndTimesOutAtZero) {
    kv::GameObject* gate = Gate(CheckpointType::TimeCheckpoint, 10.0f);
    Gate(CheckpointType::Speedtrap);  // not counted in this race type
    Race(1, [](RaceManager& r) { r._raceType = RaceType::Checkpoints; });
    Statistics* p = Player();
    // Two gates stand on the route, but the speed trap is left out of the list in a checkpoint
    // race.
    EXPECT_EQ(p->checkpoints.size(), 1u);
    Run(4.0f);
    p->OnTriggerEnter(gate->GetComponent<kv::Collider>());
    p->OnTriggerEnter(gate->GetComponent<kv::Collider>());  // once per lap
    EXPECT_EQ(p->checkpoint, 1);
    // The clock began at 10 s: 10 - 4 run off + 10 gained = 16. A second gain from the repeated
    // touch would give 26.
    EXPECT_NEAR(p->lapTimeCounter, 16.0f, 0.05f);
    EXPECT_TRUE(hud->Shown("+ 00:10:00"));
    // Half a second more than the 16 s left, so a clock that did not stop at 0 would read about
    // -0.5.
    Run(16.5f);
    EXPECT_FLOAT_EQ(p->lapTimeCounter, 0.0f) << "the clock stops at 0";
    EXPECT_EQ(p->currentLapTime, "00:00:00");
    EXPECT_TRUE(p->knockedOut);
    EXPECT_TRUE(hud->Shown("you timed out."));
    Run(2.1f);
    EXPECT_EQ(race->_raceState, RaceState::KnockedOut);
    EXPECT_EQ(hud->failTitle, "TIMED OUT");
    EXPECT_EQ(hud->failReason, "You ran out of time.");
}

TEST_F(Progress, SpeedTrapsAddTheSpeedOnlyInASpeedTrapRace) {
    for (RaceType type : {RaceType::SpeedTrap, RaceType::Circuit}) {
        SCOPED_TRACE(RaceTypeName(type));
        Fresh();
        kv::GameObject* trap = Gate(CheckpointType::Speedtrap);
        Race(0, [&](RaceManager& r) { r._raceType = type; });
        Player()->OnTriggerEnter(trap->GetComponent<kv::Collider>());
        EXPECT_EQ(Player()->checkpoints.size(), type == RaceType::SpeedTrap ? 1u : 0u);
        EXPECT_FLOAT_EQ(Player()->speedRecord, 0.0f) << "a racer without a bike measures 0";
        EXPECT_EQ(hud->Shown("+ 0 mph"), type == RaceType::SpeedTrap);
    }
}

TEST_F(Progress, RidingAgainstTheRouteShowsTheSignAfterOneSecond) {
    struct Case {
        float heading;  // degrees off the route
        float speed;    // m/s
        bool wrongway;
    };
    // The cases bracket the limits: 150 degrees counts and 90 does not, 6 m/s counts and 4 does
    // not, even when facing straight back.
    for (const Case& c :
         {Case{180, 10, true}, Case{150, 6, true}, Case{90, 10, false}, Case{180, 4, false}}) {
        SCOPED_TRACE(std::to_string(c.heading) + " deg at " + std::to_string(c.speed));
        Fresh();
        Race(0);
        Statistics* p = Player();
        Place(p, 10.0f);
        Frames(5);
        kv::Vector3 along = p->target->forward();
        kv::Quaternion facing = kv::Quaternion::AngleAxis(c.heading, kv::Vector3::up) * p->target->rotation();
        p->transform()->SetRotation(facing);
        auto* body = p->GetComponent<kv::Rigidbody>();
        // 60 frames for the second in the test's name, and 5 to spare.
        for (int i = 0; i < 60 + 5; ++i) {
            // Set again before each frame so that physics cannot slow the bike below the case's
            // speed. The motion is against the route in all cases; the heading turns only the
            // bike, which is why 90 degrees shows no sign.
            body->SetVelocity(-along * c.speed);
            Frames(1);
        }
        EXPECT_EQ(p->goingWrongway, c.wrongway);
    }
}

TEST_F(Progress, AFallenRacerIsRespawnedAboveItsLastNodeAndAnOpponentIgnoresCollisionsForAWhile) {
    Race(1);
    const int ignore = kv::Physics::NameToLayer("IgnoreCollision");
    for (Statistics* racer : Racers()) {
        SCOPED_TRACE(racer->IsPlayer() ? "player" : "opponent");
        kv::GameObject* node = racer->lastPassedNode.get();
        ASSERT_NE(node, nullptr);
        racer->transform()->SetRotation(kv::Quaternion::Euler(0, 0, 90));  // on its side
        // The respawn comes after 5 s on the side: 4.9 s is just short of it, and the 0.2 s below
        // steps over it.
        Run(4.9f);
        EXPECT_GT(racer->reviveTimer, 4.5f);
        Run(0.2f);
        kv::Vector3 expected = node->transform()->position() + kv::Vector3{0, 8, 0};
        // The tolerance leaves room for the short fall since the respawn.
        EXPECT_LT((racer->transform()->position() - expected).magnitude(), 0.5f) << "8 units above the node";
        kv::GameObject* part = racer->transform()->GetChild(0)->gameObject();
        // The layer is changed on the racer's parts, so a child is checked here. The player's
        // parts stay on layer 0.
        EXPECT_EQ(part->layer, racer->IsPlayer() ? 0 : ignore);
        Run(3.1f);
        EXPECT_EQ(part->layer, 0) << "back on Default after 3 s";
        EXPECT_EQ(racer->gameObject()->layer, 0) << "the racer's own object keeps its layer";
    }
}

TEST_F(Progress, AKnockedOutOpponentReturnsToIgnoringCollisionsAfterARespawn) {
    Race(1);
    Statistics* rival = Opponents().front();
    // Set directly instead of through KnockoutRacer, so the layer found at the end comes from the
    // respawn alone.
    rival->knockedOut = true;
    race->RespawnRacer(rival->gameObject(), rival->lastPassedNode.get(), 3.0f);
    // Longer than the 3 s passed to the respawn. At that point a racer still in the race goes back
    // to layer 0, but a knocked-out one must not.
    Run(3.5f);
    EXPECT_EQ(rival->transform()->GetChild(0)->gameObject()->layer,
              kv::Physics::NameToLayer("IgnoreCollision"));
}

// Calls Build instead of Started, so the race has not reached its start when the respawn is asked
// for.
TEST_F(Progress, RespawnBeforeGoDoesNothing) {
    Route();
    Grid(2);
    Templates(1);
    Build();
    Statistics* p = Player();
    kv::Vector3 before = p->transform()->position();
    race->RespawnRacer(p->gameObject(), p->lastPassedNode.get(), 3.0f);
    Frames(1);
    EXPECT_EQ(p->transform()->position(), before);
}

TEST_F(Progress, TheFirstLapSetsTheBestTimeAndOnlyAFasterLapReplacesIt) {
    Race(0, [](RaceManager& r) { r.totalLaps = 5; });
    Statistics* p = Player();
    const std::string scene = kv::SceneManager::ActiveSceneName();
    DriveLap(p, 0.0f, finish);
    ASSERT_TRUE(PlayerPrefs::HasKey(Keys::BestTimeFloat(scene)));
    float first = PlayerPrefs::GetFloat(Keys::BestTimeFloat(scene));
    EXPECT_NEAR(first, p->prevLapCounter, 1e-4f);
    EXPECT_EQ(PlayerPrefs::GetString(Keys::BestTime(scene)), RaceManager::FormatTime(first));
    EXPECT_FLOAT_EQ(p->bestLapCounter, p->prevLapCounter);
    int shown = 0;
    // Counts the messages, since Shown would not tell one from several.
    for (const std::string& i : hud->infos) shown += i == "New best time!";
    EXPECT_EQ(shown, 1);
    // A slow lap: a full lap at a crawl.
    Drive(p, Circuit()->Length - 1.0f, 2.0f * Circuit()->Length - 1.0f, 60.0f);
    Cross(p);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(Keys::BestTimeFloat(scene)), first);
    EXPECT_FLOAT_EQ(p->bestLapCounter, first);
}

TEST_F(Progress, ACountDownClockMakesNoBestLap) {
    Race(0, [](RaceManager& r) {
        r._raceType = RaceType::Checkpoints;
        // The lap counter holds time left rather than time taken in this race type, so a completed
        // lap must leave both the best lap and the stored time alone.
        r.initialCheckpointTime = 60.0f;
    });
    DriveLap(Player(), 0.0f, finish);
    EXPECT_EQ(Player()->lap, 2);
    EXPECT_FLOAT_EQ(Player()->bestLapCounter, 0.0f);
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::BestTimeFloat(kv::SceneManager::ActiveSceneName())));
}

TEST_F(Progress, TimesAreMinutesSecondsAndHundredths) {
    struct Case {
        float time;
        const char* text;
    };
    // Hundredths are cut off, not rounded: 59.999 stays at 00:59:99 instead of becoming 01:00:00.
    // Minutes run past 59 because there is no hours field, so 3600 s is 60:00.
    for (const Case& c : {Case{0, "00:00:00"}, Case{75.5f, "01:15:50"}, Case{3600, "60:00:00"},
                          Case{59.999f, "00:59:99"}, Case{9.05f, "00:09:05"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RaceManager::FormatTime(c.time), c.text);
    }
}

}  // namespace

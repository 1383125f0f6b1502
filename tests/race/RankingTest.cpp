// The rank keeper and the knock-outs that read it: positions by completion or by speed-trap sum,
// drift medals, lap knock-outs, the elimination clock and the forced failure.
#include "race/RaceRig.h"

using racetest::RaceRig;

namespace {

// Runs started races with a finish line. Nothing places the line on the route: a test crosses it
// by calling OnTriggerEnter on the racer, which fixes the exact moment of the crossing.
class Ranking : public RaceRig {
protected:
    kv::GameObject* finish = nullptr;
    RaceManager* Race(int opponents, const std::function<void(RaceManager&)>& configure = {}) {
        finish = FinishLine();
        return Started(opponents, configure);
    }
    // Spreads the racers along the route: racer i of `order` at 10 + 40 * (n - i) units.
    void Spread(const std::vector<Statistics*>& order) {
        // Moves everyone in 40 small steps so that the trackers can follow; the leader of four
        // covers 4.25 units a step, well inside the 30 m node distance. The last step is 39/40, so
        // that leader stops at 165.75 and the last racer at 48.75.
        for (int step = 0; step < 40; ++step) {
            for (size_t i = 0; i < order.size(); ++i)
                Place(order[i], (10.0f + 40.0f * static_cast<float>(order.size() - i)) * step / 40.0f);
            Frames(1);
        }
        // Longer than the half-second ranking period, so ranks are up to date when Spread()
        // returns.
        Run(0.6f);
    }
};

TEST_F(Ranking, PositionsFollowCompletionAndAreHandedOutEveryHalfSecond) {
    Race(3);
    std::vector<Statistics*> order = Racers();
    // Makes the order on the route differ from the order in which the racers are found, so ranks
    // that merely followed the latter would fail.
    std::swap(order[0], order[3]);
    Spread(order);
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]->racerDetails.racerName);
        EXPECT_EQ(order[i]->rank, static_cast<int>(i) + 1);
        EXPECT_EQ(ranks->racerRanks[i].racer.get(), order[i]->gameObject());
    }
    EXPECT_EQ(ranks->totalRacers, 4);
    EXPECT_EQ(ranks->currentRacers, 4);
    EXPECT_EQ(race->GetLastPlace(), order.back());
}

TEST_F(Ranking, ASpeedTrapRaceOrdersBySummedTrapSpeed) {
    Race(2, [](RaceManager& r) { r._raceType = RaceType::SpeedTrap; });
    std::vector<Statistics*> racers = Racers();
    // Set before Spread(), which waits for the next ranking. The order on the route is the reverse
    // of the speeds: the racer with 50 leads and the one with 180 is last, yet must rank first.
    racers[0]->speedRecord = 50.0f;
    racers[1]->speedRecord = 180.0f;
    racers[2]->speedRecord = 120.0f;
    Spread({racers[0], racers[2], racers[1]});  // completion says otherwise
    EXPECT_EQ(racers[1]->rank, 1);
    EXPECT_EQ(racers[2]->rank, 2);
    EXPECT_EQ(racers[0]->rank, 3);
}

// The medal is a rank-like number where lower is better. 1000 points still earn 3, and one point
// less drops to 4.
TEST_F(Ranking, DriftMedalsFromPoints) {
    Race(0);
    struct Case {
        float points;
        int medal;
    };
    for (const Case& c :
         {Case{10000, 1}, Case{6000, 2}, Case{5000, 2}, Case{1000, 3}, Case{999, 4}, Case{0, 4}}) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(RankManager::DriftMedal(*race, c.points), c.medal);
    }
}

TEST_F(Ranking, InALapKnockoutTheLastIsOutWhenTheThirdCompletesTheLap) {
    Race(3, [](RaceManager& r) { r._raceType = RaceType::LapKnockout; });
    EXPECT_EQ(race->totalLaps, 3);
    std::vector<Statistics*> order = Racers();
    Spread(order);
    // The laps begin a little behind where Spread() left the racers, 130 against 165.75 for the
    // leader, and each ends with a crossing. Two crossings must leave the last racer in; the third
    // puts it out.
    DriveLap(order[0], 130.0f, finish);
    DriveLap(order[1], 90.0f, finish);
    EXPECT_FALSE(order[3]->knockedOut);
    DriveLap(order[2], 50.0f, finish);
    EXPECT_TRUE(order[3]->knockedOut) << "the second-to-last crossing knocks the last out";
    EXPECT_EQ(ranks->currentRacers, 3);
    EXPECT_TRUE(hud->Shown(order[3]->racerDetails.racerName + " knocked out."));
    // Either kind of racer can be last, since the order comes from Racers(). A player gets the
    // fail panel about two seconds later; an opponent has its body part, child 0 of the template,
    // moved to another layer.
    if (order[3]->IsPlayer()) {
        Run(2.1f);
        EXPECT_EQ(hud->failTitle, "KNOCKED OUT");
    } else {
        EXPECT_EQ(order[3]->transform()->GetChild(0)->gameObject()->layer,
                  kv::Physics::NameToLayer("IgnoreCollision"))
            << "a knocked-out opponent no longer collides";
    }
}

TEST_F(Ranking, EliminationKnocksOutTheLastEveryThirtySecondsUntilThePlayerIsAlone) {
    Race(3, [](RaceManager& r) { r._raceType = RaceType::Elimination; });
    // Taken before Spread(), which uses up about 1.3 s of the first 30 s period.
    const float go = kv::Time::time();
    Statistics* player = Player();
    std::vector<Statistics*> order{player};
    for (Statistics* s : Opponents()) order.push_back(s);
    Spread(order);  // the player leads, then the opponents in order
    auto out = [&] {
        int n = 0;
        for (Statistics* s : Racers()) n += s->knockedOut;
        return n;
    };
    world->RunUntil([&] { return out() == 1; }, 40.0f, racetest::kFrame);
    EXPECT_NEAR(kv::Time::time() - go, 30.0f, 0.05f) << "30 s after GO!";
    EXPECT_TRUE(order[3]->knockedOut);
    // Stops at about 59 s, just short of the second knock-out at 60 s; the next 1.1 s pass it, and
    // a further 30 s pass the third at 90 s.
    Run(29.0f);
    EXPECT_EQ(out(), 1);
    Run(1.1f);
    EXPECT_TRUE(order[2]->knockedOut);
    Run(30.0f);
    EXPECT_TRUE(order[1]->knockedOut);
    EXPECT_TRUE(player->finishedRace) << "the last one left finishes";
    EXPECT_EQ(race->eliminationList.size(), 1u);
    Run(2.1f);
    EXPECT_EQ(race->_raceState, RaceState::Complete);
}

TEST_F(Ranking, AnEliminatedPlayerSeesTheFailPanelAfterTwoSeconds) {
    Race(2, [](RaceManager& r) {
        r._raceType = RaceType::Elimination;
        r.eliminationTime = 5.0f;
    });
    std::vector<Statistics*> order = Opponents();
    // Placed last, so the player is the first to go when the 5 s clock runs out.
    order.push_back(Player());
    Spread(order);
    world->RunUntil([&] { return Player()->knockedOut; }, 10.0f, racetest::kFrame);
    ASSERT_TRUE(Player()->knockedOut);
    EXPECT_TRUE(hud->Shown("you eliminated."));
    EXPECT_TRUE(RaceManager::StopAnims);
    EXPECT_EQ(hud->anims, std::vector<std::string>{"OneLegControlAnim"});
    // The message and the stopped animations come at once, but the state and the fail panel wait
    // two seconds. 2.05 s leaves three frames to spare.
    EXPECT_NE(race->_raceState, RaceState::KnockedOut);
    Run(2.05f);
    EXPECT_EQ(race->_raceState, RaceState::KnockedOut);
    EXPECT_EQ(hud->failTitle, "ELIMINATED");
    EXPECT_EQ(hud->failReason, "You were eliminated from the race.");
}

// The player leads, so a result taken from position would be a win. Ending in KnockedOut shows
// that the forced failure overrides it; the race is marked finished at once and the state follows
// after the delay.
TEST_F(Ranking, AForcedFailureEndsWithRankSixWhateverThePosition) {
    Race(2);
    Spread({Player(), Opponents()[0], Opponents()[1]});
    ASSERT_EQ(Player()->rank, 1);
    race->MakeFaillForcily();
    EXPECT_TRUE(Player()->finishedRace);
    EXPECT_TRUE(race->raceCompleted);
    Run(2.1f);
    EXPECT_EQ(race->_raceState, RaceState::KnockedOut);
}

TEST_F(Ranking, TheFinishReadsAFreshRank) {
    Race(3, [](RaceManager& r) { r.totalLaps = 1; });
    std::vector<Statistics*> order = Opponents();
    order.push_back(Player());
    Spread(order);
    ASSERT_EQ(Player()->rank, 4);
    ranks->CancelInvoke();  // positions now change only when something asks for fresh ones
    // The player has gone round in the last moments and crosses the line ahead of everyone.
    Player()->GetComponent<ProgressTracker>()->progressDistance = Circuit()->Length - 5.0f;
    Place(Player(), Circuit()->Length - 5.0f);
    // Marks the whole lap as driven, to go with the position and progress set just above. With
    // totalLaps at 1, this one crossing ends the race.
    Player()->passednodes.assign(Player()->passednodes.size(), true);
    Frames(1);
    ASSERT_EQ(Player()->rank, 4) << "the half-second ranking has not seen it yet";
    // No frame runs between this call and the check, so the crossing itself has to refresh the
    // ranking before it reads the rank. Otherwise the player would be judged on the old fourth
    // place.
    Player()->OnTriggerEnter(finish->GetComponent<kv::Collider>());
    EXPECT_EQ(Player()->rank, 1);
    Run(2.1f);
    EXPECT_EQ(race->_raceState, RaceState::Complete) << "a win, not the stale fourth place";
}

}  // namespace

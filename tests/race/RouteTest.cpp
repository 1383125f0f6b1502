// The route and the progress along it: the smoothed loop, wrapping distances, empty routes, and the
// progress of a racer that leaves the route or is put back on it.
#include "race/RaceRig.h"

using racetest::RaceRig;

namespace {

class Route : public RaceRig {
protected:
    // A square of side 100 with its corners as waypoints, on an object of its own.
    WaypointCircuit* Square() {
        auto* go = kv::GameObject::Create("Square");
        const kv::Vector3 corners[] = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
        int i = 0;
        for (const kv::Vector3& c : corners)
            kv::GameObject::Create("W" + std::to_string(i++), go->transform())->transform()->SetPosition(c);
        // The component goes on last, so the four corners are already children when it starts up;
        // the tests read Length and distances straight after, with no frame run in between.
        return go->AddComponent<WaypointCircuit>();
    }
};

TEST_F(Route, TheLoopIsClosedSmoothAndPassesThroughItsWaypoints) {
    WaypointCircuit* c = Square();
    EXPECT_FLOAT_EQ(c->Length, 400.0f);
    // Four waypoints give five entries: the last is the closing leg back to the first corner, 4 x
    // 100 = 400, the same as Length.
    EXPECT_EQ(c->distances, (std::vector<float>{0, 100, 200, 300, 400}));
    struct Case {
        float dist;
        kv::Vector3 at;
    };
    // On a loop of 400, -100 wraps to 300, the fourth corner; 1300 is three loops plus 100, the
    // second corner; -0.0001 lands just below 400, right beside the start.
    for (const Case& k : {Case{0, {0, 0, 0}}, Case{100, {100, 0, 0}}, Case{400, {0, 0, 0}},
                          Case{-100, {0, 0, 100}}, Case{1300, {100, 0, 0}}, Case{-0.0001f, {0, 0, 0}}}) {
        SCOPED_TRACE(k.dist);
        EXPECT_LT((c->GetRoutePosition(k.dist) - k.at).magnitude(), 0.01f)
            << "distances wrap, negative ones too";
    }
    RoutePoint mid = c->GetRoutePoint(50.0f);
    EXPECT_NEAR(mid.direction.x, 1.0f, 0.05f);
    EXPECT_NEAR(mid.direction.magnitude(), 1.0f, 1e-4f);
    // The square lies on z from 0 to 100, so bowing outward on its first side means a negative z,
    // held here to less than 15.
    EXPECT_GT(mid.position.z, -15.0f);
    EXPECT_LT(mid.position.z, 0.0f) << "the spline bows out between corners";
}

TEST_F(Route, ARouteWithoutLengthGivesAPointAndNoDirection) {
    auto* empty = kv::GameObject::Create("Empty")->AddComponent<WaypointCircuit>();
    EXPECT_EQ(empty->Length, 0.0f);
    EXPECT_EQ(empty->GetRoutePoint(123.0f).position, kv::Vector3::zero);
    EXPECT_EQ(empty->GetRoutePoint(-5.0f).direction, kv::Vector3::zero);
    // With a length of 0 there is nothing to wrap by, so any distance has to collapse to 0.
    EXPECT_EQ(empty->Wrap(50.0f), 0.0f);

    auto* single = kv::GameObject::Create("Single");
    kv::GameObject::Create("Only", single->transform())->transform()->SetPosition({3, 0, 4});
    auto* one = single->AddComponent<WaypointCircuit>();
    // One waypoint still has a place but no length, so distance 10 gives the waypoint itself
    // rather than the origin that the empty route gives.
    EXPECT_EQ(one->GetRoutePoint(10.0f).position, (kv::Vector3{3, 0, 4}));
    EXPECT_EQ(one->GetRoutePoint(10.0f).direction, kv::Vector3::zero);
}

TEST_F(Route, ARaceOnAnEmptyRouteRunsWithoutCountingAnything) {
    kv::PlayerPrefs::SetInt("needhelp", -1);
    path = kv::GameObject::Create("Path");  // no waypoints
    Grid(2);
    Templates(1);
    Build([](RaceManager& r) {
        // No delay and nothing to count down, so the start falls well inside the three seconds run
        // below.
        r.countdownDelay = 0.0f;
        r.countdownFrom = 0;
    });
    Run(3.0f);
    EXPECT_TRUE(race->raceStarted);
    EXPECT_FLOAT_EQ(race->raceDistance, 0.0f);
    for (Statistics* s : Racers()) {
        EXPECT_EQ(s->lap, 1);
        // NaN fails this comparison too, so it also rules out a completion divided by the zero
        // race distance.
        EXPECT_FLOAT_EQ(s->GetComponent<ProgressTracker>()->raceCompletion, 0.0f);
    }
}

TEST_F(Route, ARacerBehindTheLineHasNegativeProgressOnTheLoop) {
    Started(1);
    Statistics* p = Player();
    Place(p, -60.0f);  // on the grid, behind node 0
    Run(1.0f);
    auto* tracker = p->GetComponent<ProgressTracker>();
    // Progress must stay unwrapped here: -60 read as Length - 60 would look like a lap nearly done
    // and rank the racer far ahead.
    EXPECT_LT(tracker->progressDistance, 0.0f);
    EXPECT_LT(tracker->raceCompletion, 0.0f);
    // The target sits 20 ahead of the progress. For a progress of -60 that is -40, which the
    // circuit wraps to Length - 40.
    EXPECT_LT(
        (p->target->position() - Circuit()->GetRoutePosition(tracker->progressDistance + 20.0f)).magnitude(),
        3.0f)
        << "the tracker point is found on the loop from a negative distance";
}

TEST_F(Route, AThrownRacerDoesNotSendItsProgressRoundTheLoop) {
    Started(0);
    Statistics* p = Player();
    auto* tracker = p->GetComponent<ProgressTracker>();
    Drive(p, 0.0f, 100.0f);
    const float before = tracker->progressDistance;
    // Far off to the side of the route, ahead of its progress point, for two seconds.
    kv::Vector3 off = Circuit()->GetRoutePosition(before + 30.0f) * 3.0f;
    p->transform()->SetPosition(off);
    Run(2.0f);
    // Progress may still creep forward, but no faster than the cap: two seconds' worth, with a
    // tenth of a second to spare.
    EXPECT_LT(tracker->progressDistance - before, ProgressTracker::kMaxProgressSpeed * 2.1f);
    EXPECT_LT(tracker->raceCompletion, 100.0f);
}

TEST_F(Route, ARespawnBringsTheProgressToTheNodeAndNeverAcrossTheLineUncounted) {
    kv::GameObject* finish = FinishLine();
    routeNodes = 32;  // close enough for the tracker, ahead of the racer, to reach past the line
    Started(0, [](RaceManager& r) { r.totalLaps = 3; });
    Statistics* p = Player();
    auto* tracker = p->GetComponent<ProgressTracker>();
    const float length = Circuit()->Length;
    // Nearly round: the tracker, ahead of the racer, already counts node 0 of the next lap.
    Drive(p, 0.0f, length - 5.0f, 120.0f);
    ASSERT_TRUE(p->passedAllNodes);
    // Without this the respawn below would prove nothing, since the node handed over would already
    // lie before the line.
    ASSERT_NE(p->lastPassedNode.get(), p->path.back().get())
        << "the set-up: a node past the line is the last passed";
    race->RespawnRacer(p->gameObject(), p->lastPassedNode.get(), 3.0f);
    kv::Vector3 lastNode = p->path.back()->transform()->position();
    EXPECT_LT((p->transform()->position() - (lastNode + kv::Vector3{0, 8, 0})).magnitude(), 0.1f)
        << "back before the line, on the lap's last node";
    // With 32 nodes, index 31 is the lap's last one, so the progress has moved back together with
    // the bike.
    EXPECT_NEAR(tracker->progressDistance, Circuit()->distances[31], 0.5f);
    // The trigger is called by hand, so the count depends only on the state the respawn left: had
    // it lost the passed nodes, the lap would stay at 1.
    p->OnTriggerEnter(finish->GetComponent<kv::Collider>());
    EXPECT_EQ(p->lap, 2) << "the crossing after the respawn counts";
}

TEST_F(Route, ARacerFallenOutOfTheWorldIsPutBackAtOnce) {
    Started(1);
    Statistics* rival = Opponents().front();
    Drive(rival, 0.0f, 200.0f, 120.0f);
    kv::GameObject* node = rival->lastPassedNode.get();
    rival->transform()->SetPosition(node->transform()->position() + kv::Vector3{5, -60, 0});
    // Two frames only: a respawn that waited on a timer would come too late for the check.
    Frames(2);
    // The tolerance is wider than in the respawn test above because the racer may already have
    // moved within those frames.
    EXPECT_LT(
        (rival->transform()->position() - (node->transform()->position() + kv::Vector3{0, 8, 0})).magnitude(),
        0.5f);
}

}  // namespace

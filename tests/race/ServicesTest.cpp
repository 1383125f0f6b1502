// The race manager's services to the racers: freezing a finished racer, the ghost copy, layers, the
// rider hooks it installs for the bikes, and the race section of the state snapshot.
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "race/RaceRig.h"
#include "race/RaceStateJson.h"
#include "vehicle/BikeRaceLink.h"
#include "vehicle/OpponentControl.h"

using racetest::RaceRig;

namespace {

class Services : public RaceRig {};

TEST_F(Services, AFinishedRacerStopsRollsOnForASecondThenStandsFrozenForTwo) {
    Started(1);
    Statistics* rival = Opponents().front();
    auto* ai = rival->gameObject()->AddComponent<OpponentControl>();
    auto* body = rival->GetComponent<kv::Rigidbody>();
    race->DisableRacerInput(rival->gameObject());
    EXPECT_TRUE(rival->finishedRace);
    EXPECT_FALSE(ai->enabled());
    // Still dynamic right after the call: the input is cut at once, but the body keeps its
    // momentum for the first second.
    EXPECT_FALSE(body->isKinematic());
    // Just past the one-second mark, when the freeze is due. The next run brings the total to 3.05
    // s, past the 1 + 2 = 3 s at which it ends.
    Run(1.05f);
    EXPECT_TRUE(body->isKinematic());
    Run(2.0f);
    EXPECT_FALSE(body->isKinematic());
}

TEST_F(Services, TheGhostIsATintedCopyThatTouchesNothingAndReplacesThePreviousOne) {
    Started(0);
    kv::GameObject* player = Player()->gameObject();
    auto material = std::make_shared<kv::Material>("Standard");
    // The look has to hang under the player before the ghost is made, or the copy would have no
    // renderer to tint.
    auto* look = kv::GameObject::Create("Look", player->transform());
    kv::MeshBuilder box;
    box.AddBox(kv::Vector3::zero, kv::Vector3::one);
    look->AddComponent<kv::MeshRenderer>(box.Build("Box"), material);
    race->CreateGhostVehicle(player);
    kv::GameObject* first = race->activeGhostCar.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Ghost");
    // A copy that kept the player's tag could turn up in a search for the player.
    EXPECT_EQ(first->tag, "Untagged");
    EXPECT_EQ(first->transform()->position(), kv::Vector3::zero);
    const int ignore = kv::Physics::NameToLayer("IgnoreCollision");
    // A layer belongs to one object and does not pass to its children, so the whole tree is
    // checked, not just the root.
    for (kv::GameObject* part : DescendantsDepthFirst(first)) EXPECT_EQ(part->layer, ignore) << part->name;
    auto* renderer = first->transform()->Find("Look")->gameObject()->GetComponent<kv::MeshRenderer>();
    EXPECT_FLOAT_EQ(renderer->sharedMaterial()->color().a, 0.3f);
    // An alpha of 0.3 on the ghost and 1 here shows that the ghost has a material of its own;
    // fading the shared one would fade the player as well.
    EXPECT_FLOAT_EQ(material->color().a, 1.0f) << "the player's own look is untouched";
    EXPECT_TRUE(first->GetComponent<Statistics>()->finishedRace) << "input-less";
    race->CreateGhostVehicle(player);
    // The frame gives the replaced ghost time to leave the world before the search by name.
    Frames(1);
    // The first ghost may be gone by now, so its pointer is compared but no longer followed.
    EXPECT_NE(race->activeGhostCar.get(), first);
    EXPECT_EQ(world->Find("Ghost"), race->activeGhostCar.get()) << "one ghost at a time";
}

TEST_F(Services, TheBikesReadTheRaceThroughTheirHooks) {
    Route();
    Grid(2);
    Templates(1);
    kv::PlayerPrefs::SetInt("needhelp", -1);
    Build([](RaceManager& r) { r.countdownDelay = 1.0f; });
    EXPECT_TRUE(BikeRaceLink::EngineSoundStarted()) << "the countdown has begun";
    // The hook already answers yes while the countdown is running, not only after the start.
    EXPECT_TRUE(BikeRaceLink::Racing());
    EXPECT_TRUE(BikeRaceLink::IsRacer(*Player()->gameObject()));
    EXPECT_FALSE(BikeRaceLink::IsRacer(*path));
    // The hooks outlive the world, so they must cope with a race that no longer exists.
    world.reset();  // the scene is gone: the hooks read "no race"
    EXPECT_FALSE(BikeRaceLink::EngineSoundStarted());
    EXPECT_FALSE(BikeRaceLink::Racing());
    // They are static, and would otherwise carry over into the next test.
    BikeRaceLink::Reset();
}

TEST_F(Services, TheSnapshotCarriesTheRaceAndEveryRacer) {
    EXPECT_TRUE(CaptureRaceState().is_null()) << "no race, no section";
    // Two opponents and the player make the three racers expected below.
    Started(2, [](RaceManager& r) {
        r._raceType = RaceType::SpeedTrap;
        r.totalLaps = 4;
        r.aiDifficulty = AiDifficulty::Hard;
    });
    for (Statistics* s : Opponents())
        s->gameObject()->AddComponent<OpponentControl>()->SetDifficulty(AiDifficulty::Hard);
    // Only one racer gets a record, so a sum of 123 over all of them also shows that the others
    // report 0.
    Opponents().front()->speedRecord = 123.0f;
    Run(1.0f);
    nlohmann::json j = CaptureRaceState();
    EXPECT_EQ(j["raceType"], "SpeedTrap");
    EXPECT_EQ(j["raceState"], "Racing");
    EXPECT_EQ(j["raceStarted"], true);
    EXPECT_EQ(j["totalLaps"], 4);
    EXPECT_EQ(j["totalRacers"], 3);
    EXPECT_FLOAT_EQ(j["raceDistance"].get<float>(), Circuit()->Length);
    EXPECT_EQ(j["countdown"], "") << "GO! has cleared";
    ASSERT_EQ(j["racers"].size(), 3u);
    int players = 0;
    float trapSum = 0.0f;
    for (const nlohmann::json& r : j["racers"]) {
        for (const char* key : {"name", "isPlayer", "rank", "lap", "checkpoint", "progress", "finished",
                                "knockedOut", "totalTime", "bestLap", "speedTrapSum", "driftPoints"})
            EXPECT_TRUE(r.contains(key)) << key;
        // Each flag adds 0 or 1, so the total counts the players.
        players += r["isPlayer"].get<bool>();
        trapSum += r["speedTrapSum"].get<float>();
        if (!r["isPlayer"].get<bool>()) {
            EXPECT_EQ(r["difficulty"], "Hard");
        }
        // The clock starts with the race and not with the countdown, so one second of running
        // reads as about 1.
        EXPECT_NEAR(r["totalTime"].get<float>(), 1.0f, 0.1f);
    }
    EXPECT_EQ(players, 1);
    EXPECT_FLOAT_EQ(trapSum, 123.0f);
}

}  // namespace

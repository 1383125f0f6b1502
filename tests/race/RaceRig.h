#pragma once
// A race wired to plain objects: a round route of waypoints, a starting grid, a checkpoint
// container, racer templates that carry only a racer record, a progress tracker and a body (no bike,
// no rider: the tests move them), a race manager with a rank keeper, and a HUD and cameras that
// record what the race asks of them. Headless world, memory-only preference store, the race's
// shared statics back at their initial values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "race/Checkpoint.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RaceSceneLinks.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"
#include "state/GarageTables.h"

namespace racetest {

constexpr float kFrame = 1.0f / 60.0f;  // s
constexpr float kRouteRadius = 100.0f;  // m
constexpr int kRouteNodes = 8;
constexpr float kNodeRegister = 30.0f;  // m: the racers count a node this close to their tracker point

struct TimedText {
    float at;  // scaled game seconds
    std::string text;
};

// Records what the race asks of the HUD.
class RecordingHud : public kv::Behaviour, public IRaceHud {
public:
    std::vector<TimedText> countdown;
    std::vector<std::string> infos;
    std::vector<std::string> anims;
    int panelUpdates = 0;
    int standingsRefreshes = 0;
    std::string failTitle, failReason;

    void SetCountDownText(const std::string& value) override {
        countdown.push_back({kv::Time::time(), value});
    }
    void UpdateUIPanels() override { ++panelUpdates; }
    void RefreshInRaceStandings() override { ++standingsRefreshes; }
    void ShowRaceInfo(const std::string& info, float, const kv::Color&) override { infos.push_back(info); }
    void ChangeAnim(const std::string& anim, float) override { anims.push_back(anim); }
    void SetFailRace(const std::string& title, const std::string& reason) override {
        failTitle = title;
        failReason = reason;
    }
    bool Shown(const std::string& info) const {
        for (const std::string& i : infos)
            if (i == info) return true;
        return false;
    }
};

class RecordingCameras : public kv::Behaviour, public IRaceCameras {
public:
    std::vector<std::string> switches;
    void ActivateStartingGridCamera() override { switches.push_back("grid"); }
    void ActivatePlayerCamera() override { switches.push_back("player"); }
    void ActivateCinematicCamera() override { switches.push_back("cinematic"); }
};

class RaceRig : public ::testing::Test {
protected:
    RaceRig() {
        kv::PlayerPrefs::SetStore(&prefs);
        Fresh();
    }
    ~RaceRig() override {
        world.reset();
        ResetStatics();
        kv::PlayerPrefs::SetStore(nullptr);
    }

    void ResetStatics() {
        RaceManager::instance = nullptr;
        RaceManager::StopAnims = false;
        RaceManager::autopilot = false;
        RankManager::instance = nullptr;
        RaceSceneLinks::Reset();
        CareerLink::Reset();
        GarageTables::Publish(nullptr);
        kv::Physics::ResetToDefaults();
    }
    // A new world on the same store; career level 3 unless a test says otherwise (level 1 has its
    // own grid rule).
    void Fresh() {
        world.reset();
        ResetStatics();
        world.emplace();
        kv::AddEngineSubsystems(*world, {});
        kv::Physics::SetGravity(kv::Vector3::zero);
        level = 3;
        CareerLink::currentLevel = [this] { return level; };
        kv::Time::SetTimeScale(1.0f);
        kv::Random::InitState(seed);
        race = nullptr;
        playerTemplate = nullptr;
        opponentTemplates.clear();
        path = grid = gates = nullptr;
    }

    // The route: a circle of `nodes` waypoints, anticlockwise seen from above, starting at (R, 0, 0)
    // and heading +z.
    void Route(int nodes = kRouteNodes, float radius = kRouteRadius) {
        path = kv::GameObject::Create("Path");
        for (int i = 0; i < nodes; ++i) {
            float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(nodes);
            auto* node = kv::GameObject::Create("Node" + std::to_string(i), path->transform());
            node->transform()->SetPosition({radius * std::cos(a), 0.0f, radius * std::sin(a)});
        }
    }
    // `slots` grid slots in two columns behind the start, facing along the route.
    void Grid(int slots) {
        grid = kv::GameObject::Create("Grid");
        for (int i = 0; i < slots; ++i) {
            auto* slot = kv::GameObject::Create("Slot" + std::to_string(i + 1), grid->transform());
            float side = i % 2 == 0 ? -2.0f : 2.0f;
            slot->transform()->SetPosition(
                {kRouteRadius + side, 0.0f, -4.0f * static_cast<float>(i / 2) - 2.0f});
        }
    }
    kv::GameObject* Gates() {
        if (!gates) gates = kv::GameObject::Create("Gates");
        return gates;
    }
    kv::GameObject* Gate(CheckpointType type, float timeToAdd = 10.0f) {
        auto* g = kv::GameObject::Create("Gate", Gates()->transform());
        auto* c = g->AddComponent<Checkpoint>();
        c->checkpointType = type;
        c->timeToAdd = timeToAdd;
        g->AddComponent<kv::BoxCollider>()->SetIsTrigger(true);
        return g;
    }
    kv::GameObject* FinishLine() {
        auto* f = kv::GameObject::Create("Finish");
        f->tag = "FinishLine";
        f->AddComponent<kv::BoxCollider>()->SetIsTrigger(true);
        return f;
    }

    // An inactive racer template; the player's is tagged "Player".
    kv::GameObject* Template(const std::string& name, bool player) {
        auto* t = kv::GameObject::Create(name);
        t->SetActive(false);
        if (player) t->tag = "Player";
        auto* body = t->AddComponent<kv::Rigidbody>();
        body->SetUseGravity(false);
        t->AddComponent<kv::BoxCollider>()->SetSize({1, 1, 2});
        auto* part = kv::GameObject::Create("Body", t->transform());
        part->AddComponent<kv::BoxCollider>();
        t->AddComponent<Statistics>()->registerDistance = kNodeRegister;
        t->AddComponent<ProgressTracker>();
        return t;
    }
    void Templates(int opponents) {
        playerTemplate = Template("PlayerBike", true);
        for (int i = 0; i < opponents; ++i)
            opponentTemplates.push_back(Template("Rival" + std::to_string(i), false));
    }

    // The race manager with its rank keeper, HUD and cameras; `configure` runs before it wakes (as
    // the scene would set it up). Then one frame: its start-up step.
    RaceManager* Build(const std::function<void(RaceManager&)>& configure = {}) {
        {
            kv::World::BuildScope scope(*world);
            auto* ui = kv::GameObject::Create("Hud");
            hud = ui->AddComponent<RecordingHud>();
            cameras = ui->AddComponent<RecordingCameras>();
            auto* go = kv::GameObject::Create("RaceManager");
            race = go->AddComponent<RaceManager>();
            ranks = go->AddComponent<RankManager>();
            race->pathContainer = path;
            race->spawnpointContainer = grid;
            race->checkpointContainer = gates;
            if (playerTemplate) race->playerCar.push_back(playerTemplate);
            for (kv::GameObject* t : opponentTemplates) race->opponentCars.push_back(t);
            race->opponentNames = {"Ada", "Bo", "Cy", "Di", "Ed", "Fi", "Gus", "Hal", "Ivy", "Jo", "Kai"};
            if (configure) configure(*race);
        }
        Frames(1);
        return race;
    }
    // A started race: route, grid of `slots`, player and `opponents`, countdown with no delay, run
    // to "GO!".
    RaceManager* Started(int opponents, const std::function<void(RaceManager&)>& configure = {}) {
        kv::PlayerPrefs::SetInt("needhelp", -1);
        Route(routeNodes);
        Grid(opponents + 1);
        Templates(opponents);
        Build([&](RaceManager& r) {
            r.totalRacers = opponents + 1;
            r.countdownDelay = 0.0f;
            r.countdownFrom = 0;
            r._playerSpawnPosition = PlayerSpawnPosition::Selected;
            r.playerStartRank = 1;
            if (configure) configure(r);
        });
        EXPECT_TRUE(world->RunUntil([&] { return race->raceStarted; }, 3.0f, kFrame)) << "the race starts";
        return race;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    void Run(float seconds) { world->RunFor(seconds, kFrame); }

    std::vector<Statistics*> Racers() { return kv::FindObjectsOfType<Statistics>(); }
    Statistics* Player() { return race->PlayerStatistics(); }
    std::vector<Statistics*> Opponents() {
        std::vector<Statistics*> out;
        for (Statistics* s : Racers())
            if (!s->IsPlayer()) out.push_back(s);
        return out;
    }
    WaypointCircuit* Circuit() { return race->Circuit(); }

    // Puts the racer on the route at `dist` (scene units along the loop), facing along it.
    void Place(Statistics* racer, float dist) {
        RoutePoint p = Circuit()->GetRoutePoint(dist);
        racer->transform()->SetPositionAndRotation(p.position, kv::Quaternion::LookRotation(p.direction));
    }
    // Moves the racer along the route from `from` to `to` at `speed` units a second, a frame at a
    // time, so its tracker and record follow as they would in a race.
    void Drive(Statistics* racer, float from, float to, float speed = 30.0f) {
        for (float d = from; d < to; d += speed * kFrame) {
            Place(racer, d);
            Frames(1);
        }
        Place(racer, to);
        Frames(1);
    }
    // Every node of one lap, then across the line.
    void DriveLap(Statistics* racer, float start, kv::GameObject* finish) {
        float length = Circuit()->Length;
        Drive(racer, start, start + length - 1.0f, 120.0f);
        kv::Collider* line = finish->GetComponent<kv::Collider>();
        racer->OnTriggerEnter(line);
    }

    kv::PrefStore prefs;  // before the world: its shutdown may still write
    std::optional<kv::World> world;
    uint64_t seed = 7;
    int level = 3;
    int routeNodes = kRouteNodes;  // of the route Started() lays
    RaceManager* race = nullptr;
    RankManager* ranks = nullptr;
    RecordingHud* hud = nullptr;
    RecordingCameras* cameras = nullptr;
    kv::GameObject* path = nullptr;
    kv::GameObject* grid = nullptr;
    kv::GameObject* gates = nullptr;
    kv::GameObject* playerTemplate = nullptr;
    std::vector<kv::GameObject*> opponentTemplates;
};

}  // namespace racetest

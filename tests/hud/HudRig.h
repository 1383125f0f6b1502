#pragma once
// A HUD controller wired to plain labels, images and rows, over a race that never runs: a race
// manager and a rank keeper whose objects stay inactive (the HUD only reads them) and racers that
// carry just a racer record; the player's also carries a bike controller and a rider animator.
// Headless world, memory-only preference store, the statics back at their initial values.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hud/RaceUI.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefStore.h"
#include "race/RaceManager.h"
#include "race/RaceSceneLinks.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "state/DriftScore.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/RiderAnimator.h"

namespace hudtest {

constexpr float kFrame = 1.0f / 60.0f;  // s
constexpr int kRows = 8;

// A drift scorer with fixed readings.
class FakeDrift : public kv::Component, public IDriftScore {
public:
    float total = 0, current = 0;
    int multiplier = 1;
    float TotalDriftPoints() const override { return total; }
    float CurrentDriftPoints() const override { return current; }
    int DriftMultiplier() const override { return multiplier; }
};

class HudRig : public ::testing::Test {
protected:
    kv::PrefStore prefs;  // before the world: its shutdown may still write
    std::optional<kv::World> world;
    RaceManager* race = nullptr;
    RankManager* ranks = nullptr;
    RaceUI* hud = nullptr;
    Statistics* me = nullptr;
    Motorbike_Controller* bike = nullptr;
    RiderAnimator* rider = nullptr;
    std::vector<Statistics*> field;  // in race order

    HudRig() {
        kv::PlayerPrefs::SetStore(&prefs);
        ResetStatics();
        world.emplace();
        kv::AddEngineSubsystems(*world, {});
    }
    ~HudRig() override {
        world.reset();
        ResetStatics();
        kv::PlayerPrefs::SetStore(nullptr);
    }
    // A new world on the same store, for the next case of a table.
    void Restart() {
        world.reset();
        ResetStatics();
        field.clear();
        me = nullptr;
        bike = nullptr;
        rider = nullptr;
        world.emplace();
        kv::AddEngineSubsystems(*world, {});
    }
    static void ResetStatics() {
        RaceUI::instance = nullptr;
        RaceUI::Backmoving = false;
        RaceManager::instance = nullptr;
        RaceManager::StopAnims = false;
        RankManager::instance = nullptr;
        RaceSceneLinks::Reset();
        CareerLink::Reset();
    }

    // The race: `racers` records in race order, the player at `playerRank` (from 1; 0: none).
    void Race(RaceType type, int racers, int playerRank, int laps = 3) {
        auto* go = kv::GameObject::Create("RaceManager");
        go->SetActive(false);
        race = go->AddComponent<RaceManager>();
        ranks = go->AddComponent<RankManager>();
        race->_raceType = type;
        race->_raceState = RaceState::StartingGrid;
        race->totalLaps = laps;
        RaceManager::instance = race;
        RankManager::instance = ranks;
        ranks->totalRacers = ranks->currentRacers = racers;
        for (int i = 0; i < racers; ++i) {
            bool mine = i + 1 == playerRank;
            Statistics* s =
                Racer(mine ? "You" : "Rider" + std::to_string(i + 1), "Bike" + std::to_string(i + 1), mine);
            s->rank = i + 1;
            ranks->racerRanks[static_cast<size_t>(i)].racer = s->gameObject();
            field.push_back(s);
        }
    }
    Statistics* Racer(const std::string& name, const std::string& vehicle, bool player) {
        auto* go = kv::GameObject::Create(name + "Bike");
        go->SetActive(false);
        auto* s = go->AddComponent<Statistics>();
        s->racerDetails = {name, vehicle};
        if (!player) return s;
        go->tag = "Player";
        me = s;
        bike = go->AddComponent<Motorbike_Controller>();
        rider = go->AddComponent<RiderAnimator>();
        bike->MyANim = rider;
        return s;
    }

    kv::Text* Label(kv::GameObject* parent, const std::string& name) {
        auto* go = kv::GameObject::Create(name, parent->transform());
        return go->AddComponent<kv::Text>();
    }
    // A row whose `position` and `name` labels sit on their own background (the row's container).
    RacerInfoUI Row(kv::GameObject* list, const std::string& name) {
        auto* back = kv::GameObject::Create(name, list->transform());
        back->AddComponent<kv::Image>();
        return {Label(back, name + "Pos"), Label(back, name + "Name"), Label(back, name + "Bike"),
                Label(back, name + "Best"), Label(back, name + "Total")};
    }

    // The HUD with every in-race widget; `configure` runs before it starts. Then one frame.
    RaceUI* Hud(const std::function<void(RaceUI&)>& configure = {}) {
        auto* go = kv::GameObject::Create("RaceUI");
        hud = go->AddComponent<RaceUI>();
        RaceUI::RacingUI& r = hud->racingUI;
        for (kv::Ref<kv::Text>* l :
             {&r.rank, &r.lap, &r.currentLapTime, &r.previousLapTime, &r.bestLapTime, &r.totalTime,
              &r.countdown, &r.raceInfo, &r.finishedText, &r.wrongwayText})
            *l = Label(go, "label");
        r.wrongwayImage = go->AddComponent<kv::Image>();
        auto* grid = kv::GameObject::Create("grid", go->transform());
        auto* standings = kv::GameObject::Create("standings", go->transform());
        for (int i = 0; i < kRows; ++i) {
            hud->startingGrid.push_back(Row(grid, "grid" + std::to_string(i)));
            RacerInfoUI row = Row(standings, "standings" + std::to_string(i));
            row.position->transform()->parent()->gameObject()->SetActive(false);
            r.inRaceStandings.push_back(row);
        }
        RaceUI::DriftingUI& d = hud->driftUI;
        d.driftPanel = kv::GameObject::Create("driftPanel", go->transform());
        for (kv::Ref<kv::Text>* l : {&d.totalDriftPoints, &d.currentDriftPoints, &d.driftMultiplier,
                                     &d.driftStatus, &d.goldPoints, &d.silverPoints, &d.bronzePoints})
            *l = Label(go, "drift");
        RaceUI::VehicleUI& v = hud->vehicleUI;
        v.currentSpeed = Label(go, "speed");
        v.currentGear = Label(go, "gear");
        v.nitroBar = kv::GameObject::Create("nitro", go->transform())->AddComponent<kv::Image>();
        v.needle = kv::GameObject::Create("needle", go->transform())->transform();
        hud->player = me;
        if (configure) configure(*hud);
        Frames(1);
        return hud;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
    static std::string Text(const kv::Ref<kv::Text>& l) { return l ? l->text() : "<none>"; }
    static kv::Color Background(const RacerInfoUI& row) {
        return row.name->transform()->parent()->gameObject()->GetComponent<kv::Image>()->color();
    }
};

}  // namespace hudtest

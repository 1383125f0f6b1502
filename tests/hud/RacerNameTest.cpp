// Name tags over the racers: only the racer directly ahead, within 30 m and in front of the
// player, shows its position, name and whole metres; the waypoint arrow hides off the race.
#include <gtest/gtest.h>

#include "HudRig.h"
#include "hud/RacerName.h"

namespace {

using hudtest::HudRig;

class NameTag : public HudRig {
protected:
    RacerName* tag = nullptr;

    // The player at the origin facing +z, rank 3 of 4; the tag rides on the racer of `rank`.
    void Build(int rank, const kv::Vector3& at) {
        Race(RaceType::Circuit, 4, 3);
        race->_raceState = RaceState::Racing;
        for (Statistics* s : field) s->gameObject()->SetActive(true);
        me->transform()->SetPosition({0, 0, 0});
        Statistics* other = field[static_cast<size_t>(rank - 1)];
        other->transform()->SetPosition(at);
        auto* go = kv::GameObject::Create("RacerNameTag");
        tag = go->AddComponent<RacerName>();
        for (auto [line, name] : {std::pair{&tag->racerPosition, "pos"},
                                  {&tag->racerName, "name"},
                                  {&tag->racerDistance, "dist"}}) {
            auto* child = kv::GameObject::Create(name, go->transform());
            *line = child->AddComponent<kv::TextMesh>();
        }
        tag->positionOffset = kv::Vector3::zero;
        tag->target = other->transform();
        tag->Initialize();
        Frames(1);
    }
    bool Shown() const { return tag->racerName->gameObject()->activeSelf(); }
};

TEST_F(NameTag, OnlyTheRacerDirectlyAheadInFrontAndNearShowsItsTag) {
    struct Case {
        const char* what;
        int rank;
        kv::Vector3 at;
        bool shown;
    };
    const Case cases[] = {
        {"second place, 20 m ahead", 2, {0, 0, 20}, true},
        {"second place, 31 m ahead", 2, {0, 0, 31}, false},
        {"first place, 10 m ahead", 1, {0, 0, 10}, false},
        {"second place, fallen behind", 2, {0, 0, -5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Build(c.rank, c.at);
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(NameTag, TheTagReadsPositionNameAndWholeMetres) {
    Build(2, {0, 0, 29.6f});
    EXPECT_TRUE(Shown());
    EXPECT_EQ(tag->racerPosition->text, "2");
    EXPECT_EQ(tag->racerName->text, "Rider2");
    EXPECT_EQ(tag->racerDistance->text, "29M");
    race->_raceState = RaceState::Paused;
    Frames(1);
    EXPECT_FALSE(Shown()) << "hidden outside the race";
}

TEST_F(NameTag, AnAlwaysDisplayTagShowsAnyRacerInFront) {
    Build(1, {0, 0, 10});
    tag->displayMode = DisplayMode::AlwaysDisplay;
    Frames(1);
    EXPECT_TRUE(Shown());
}

}  // namespace

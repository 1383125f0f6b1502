// The menu screens' entrances: each element starts away from the place the builder gave it and
// ends exactly there, on the first opening and, for the track panel, on every later one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/SceneNames.h"
#include "gamesupport/GameWorld.h"
#include "menu/MenuManager.h"
#include "menu/MenuRig.h"

namespace {

constexpr float kStartCheck = 0.05f;   // s into the entrance: every element still on its way
constexpr float kEntranceOver = 3.0f;  // s: past the last element's delay and tween
constexpr float kTolerance = 1e-3f;    // world units

struct Placed {
    std::string path;
    kv::Vector3 position, scale;
};

class MenuEntrance : public ::testing::Test {
protected:
    MenuEntrance() { menutest::ResetStatics(); }

    void Open() {
        g.Start(SceneNames::kMenu);
        g.Step(1.0f);
        menu = MenuManager::mee;
        ASSERT_NE(menu, nullptr);
    }
    std::vector<Placed> Record(kv::GameObject* screen, const std::vector<std::string>& paths) {
        std::vector<Placed> out;
        for (const std::string& path : paths) {
            kv::Transform* t = screen->transform()->Find(path);
            EXPECT_NE(t, nullptr) << path;
            if (t) out.push_back({path, t->position(), t->localScale()});
        }
        return out;
    }
    static bool Same(const kv::Vector3& a, const kv::Vector3& b) { return (a - b).magnitude() < kTolerance; }
    // Opens the screen and checks the entrance: away at first, exactly placed at the end.
    void CheckEntrance(kv::GameObject* screen, const std::vector<Placed>& placed) {
        screen->SetActive(true);
        g.Step(kStartCheck);
        for (const Placed& p : placed) {
            SCOPED_TRACE(p.path);
            kv::Transform* t = screen->transform()->Find(p.path);
            EXPECT_FALSE(Same(t->position(), p.position) && Same(t->localScale(), p.scale))
                << "starts elsewhere";
        }
        g.Step(kEntranceOver);
        for (const Placed& p : placed) {
            SCOPED_TRACE(p.path);
            kv::Transform* t = screen->transform()->Find(p.path);
            EXPECT_TRUE(Same(t->position(), p.position)) << "ends where it was placed";
            EXPECT_TRUE(Same(t->localScale(), p.scale));
        }
    }

    kvtest::GameWorld g;
    MenuManager* menu = nullptr;
};

TEST_F(MenuEntrance, ThemeScreenElementsArriveAtTheirPlaces) {
    Open();
    kv::GameObject* screen = menu->ThemeSelection.get();
    ASSERT_NE(screen, nullptr);
    // Drop, grow, rise and slide from the left.
    CheckEntrance(screen, Record(screen, {"ThemeTitle", "SelectModeNow1", "SelectModeNow3", "FreeMode",
                                          "backThemeSelection"}));
}

TEST_F(MenuEntrance, TrackPanelPlaysAgainOnEachOpeningFromThePlacedPositions) {
    Open();
    kv::GameObject* screen = menu->trackSelectPanel.get();
    ASSERT_NE(screen, nullptr);
    const std::vector<Placed> placed = Record(screen, {"TrackTitle", "LevelStrip", "RaceOptions", "Back"});
    CheckEntrance(screen, placed);
    // Closed half-way through a second entrance, the third still starts from and ends at the places.
    screen->SetActive(false);
    screen->SetActive(true);
    g.Step(0.4f);
    screen->SetActive(false);
    CheckEntrance(screen, placed);
}

}  // namespace

// Screen entrances: the delays that make the elements arrive one after another, the right slide that
// ignores val, and a panel re-opened mid-entrance that still ends where it was placed.
#include <gtest/gtest.h>

#include <optional>

#include "decor/MenuTweener.h"
#include "decor/PingPong.h"
#include "decor/ScaleObj.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"

namespace {

// Checks entrance animations by comparing where elements stand at chosen moments with where they
// were placed. A test fills the lists of a tweener on an inactive host, and activating the host
// starts the entrance. Until then steps frames up to a time on the test's own clock, which a test
// has to zero itself when it restarts an entrance. The last test uses the same stepping for
// looping scale effects while the game clock stands still.
constexpr float kFrame = 1.0f / 60.0f;  // s

class Entrance : public ::testing::Test {
protected:
    std::optional<kv::World> world;
    float clock = 0.0f;  // s since the entrance began
    Entrance() {
        world.emplace();
        kv::AddEngineSubsystems(*world, {});
    }
    kv::GameObject* Element(float x, float y) {
        kv::GameObject* go = kv::GameObject::Create("Element");
        go->transform()->SetPosition({x, y, 0});
        return go;
    }
    // Stops within half a frame of the target, so rounding in the summed clock neither adds nor
    // drops a frame: from zero, 0.35 s gives 21 frames. The clock advances by whole frames
    // whatever the time scale, and a time already reached runs nothing.
    void Until(float seconds) {
        while (clock + kFrame * 0.5f < seconds) {
            world->Frame(kFrame);
            clock += kFrame;
        }
    }
};

TEST_F(Entrance, EachElementStartsAfterThoseBeforeItAndEmptyEntriesKeepTheirTurn) {
    kv::GameObject* drops[] = {Element(0, 0), nullptr, Element(10, 0), Element(20, 0)};
    kv::GameObject* left = Element(30, 0);
    kv::GameObject* right = Element(40, 0);
    kv::GameObject* host = kv::GameObject::Create("Screen");
    host->SetActive(false);
    auto* tweener = host->AddComponent<MenuTweener>();
    // The null pointer goes in as an empty entry, which keeps its place in the list.
    for (kv::GameObject* d : drops) tweener->movefrom_obj.emplace_back(d);
    tweener->fromLeft_obj.emplace_back(left);
    tweener->fromRight_obj.emplace_back(right);
    tweener->val = 200;
    host->SetActive(true);
    struct Case {
        const char* name;
        kv::GameObject* element;
        float start;  // s
        kv::Vector3 from, to;
    };
    // Each start is the placed position moved by val, 200: upwards for the drops, and to the left
    // for the left slide, 30 - 200 = -170. The right slide is moved by 1000 instead, 40 + 1000 =
    // 1040.
    const Case cases[] = {
        {"first drop", drops[0], 1.0f, {0, 200, 0}, {0, 0, 0}},
        {"third entry, after the empty one", drops[2], 1.2f, {10, 200, 0}, {10, 0, 0}},
        {"fourth entry", drops[3], 1.3f, {20, 200, 0}, {20, 0, 0}},
        {"the left slide continues the count", left, 1.4f, {-170, 0, 0}, {30, 0, 0}},
        {"the right slide ignores val", right, 0.6f, {1040, 0, 0}, {40, 0, 0}},
    };
    // Just before the earliest start in the table, 0.6 s, so every element must still stand at its
    // starting point.
    Until(0.55f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT((c.element->transform()->position() - c.from).magnitude(), 0.01f) << "waits at its start";
    }
    // Past the latest start, 1.4 s, by more than one whole tween, so every slide has ended.
    Until(1.45f + EntranceTweener::kTweenSeconds);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT((c.element->transform()->position() - c.to).magnitude(), 0.01f) << "arrived";
    }
}

TEST_F(Entrance, APanelReopenedMidEntranceEndsWhereItWasPlaced) {
    kv::GameObject* host = kv::GameObject::Create("TracksPanel");
    host->SetActive(false);
    kv::GameObject* drop = Element(5, 50);
    kv::GameObject* grow = Element(0, 0);
    grow->transform()->SetLocalScale({2, 2, 2});
    auto* tweener = host->AddComponent<Trackstweener>();
    tweener->movefrom_obj.emplace_back(drop);
    tweener->scalefrom_obj.emplace_back(grow);
    host->SetActive(true);
    Until(0.35f);  // the drop half way, the growth not begun
    // Switched off while the drop is between its start and its place. If the second entrance took
    // that position as the placed one, the drop would end too high.
    host->SetActive(false);
    host->SetActive(true);
    clock = 0.0f;
    Until(0.1f);
    // 550 is the placed height of 50 plus a drop of 500. At 0.1 s the drop is still waiting there.
    EXPECT_NEAR(drop->transform()->position().y, 550.0f, 0.01f) << "starts from its placed height";
    Until(2.0f);
    EXPECT_NEAR(drop->transform()->position().y, 50.0f, 0.01f);
    // The growth ends at the placed scale of 2, not at 1.
    EXPECT_NEAR(grow->transform()->localScale().x, 2.0f, 0.01f);
}

}  // namespace

namespace {

TEST_F(Entrance, BreathingGoesOnWhilePausedAndThePulseStartsFromItsPlacedSize) {
    kv::GameObject* button = kv::GameObject::Create("Play");
    button->SetActive(false);
    button->AddComponent<ScaleObj>();
    kv::GameObject* hint = kv::GameObject::Create("Hint");
    hint->SetActive(false);
    auto* image = hint->AddComponent<kv::Image>();
    hint->AddComponent<PingPong>();
    button->SetActive(true);
    hint->SetActive(true);
    // Stops the game clock before the first frame, so whatever moves by 0.25 s runs on unscaled
    // time.
    kv::Time::SetTimeScale(0.0f);
    Until(0.25f);
    EXPECT_GT(button->transform()->localScale().x, 0.9f) << "breathing on the real clock";
    EXPECT_LT(button->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(hint->transform()->localScale().x, 1.0f) << "the pulse waits on the game clock";
    EXPECT_GT(image->color().a, 0.0f) << "the fade-in does not";
    kv::Time::SetTimeScale(1.0f);
    Until(0.5f);
    EXPECT_GT(hint->transform()->localScale().x, 1.0f);
    hint->SetActive(false);
    hint->SetActive(true);
    // Read without stepping a frame, so activation itself must put the size back; otherwise the
    // next pulse would grow from an already enlarged hint.
    EXPECT_FLOAT_EQ(hint->transform()->localScale().x, 1.0f) << "re-activated: from its placed size";
    Until(1.0f);
    EXPECT_LE(hint->transform()->localScale().x, 1.3f + 1e-4f);
}

}  // namespace

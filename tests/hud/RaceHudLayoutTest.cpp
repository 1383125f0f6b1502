// The built HUD on a phone held sideways: nothing of it under the touch controls, all of it on the
// screen, and every text large enough to read, at 1280x720, on a small 960x540 screen and on a tall
// 19.5:9 phone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/MinimapFrame.h"
#include "hud/RaceUI.h"
#include "platform/app/Application.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Ui.h"
#include "scenes/RaceControlsBuild.h"
#include "scenes/RaceHudBuild.h"
#include "vehicle/UIButton.h"

namespace {

// Builds the race HUD and the touch controls in a headless world at three screen sizes, then
// measures the enabled graphics against the control pads, the screen edges and a smallest text
// size. The screen size is set before the build and one frame runs before the rectangles are read,
// so the layout belongs to that screen. A second test drives the minimap's frame from a camera and
// checks that it copies the viewport and hides when the camera is off.
constexpr float kMinTextPixels = 12.0f;  // the smallest text we accept on the smallest screen

// The comparisons are strict, so rectangles that only share an edge don't overlap: one spanning 0
// to 10 and one starting at 10 are clear of each other.
bool Overlap(const kv::Rect& a, const kv::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const kv::Rect& r) {
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

TEST(RaceHudLayout, KeepsClearOfTheThumbsAndOnTheScreenAndReadable) {
    struct Screen {
        int width, height;
    };
    for (const Screen& s : {Screen{1280, 720}, Screen{960, 540}, Screen{2340, 1080}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        kv::World world;
        kv::AddEngineSubsystems(world, {});
        kv::EventSystem::Ensure(world)->SetScreenSize(s.width, s.height);
        {
            kv::World::BuildScope scope(world);
            BuildRaceHud(world.activeScene());
            BuildRaceControls(world.activeScene());
        }
        world.Frame(1.0f / 60.0f);
        RaceUI* hud = RaceUI::instance;
        ASSERT_NE(hud, nullptr);
        // Everything that can show at once during the race or before it.
        hud->racePanel->SetActive(true);
        hud->driftUI.driftPanel->SetActive(true);
        for (RacerInfoUI& row : hud->racingUI.inRaceStandings)
            row.position->transform()->parent()->gameObject()->SetActive(true);
        hud->racingUI.wrongwayImage->SetEnabled(true);

        std::vector<kv::Rect> pads;
        for (UIButton* b : kv::FindObjectsOfType<UIButton>())
            pads.push_back(kv::RectTransform::Ensure(b->gameObject())->GetScreenRect());
        // Without pads the overlap loop below would have nothing to compare and would pass, so
        // their number is checked first.
        ASSERT_GE(pads.size(), 6u);

        const kv::Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
        // Font sizes are in canvas units; multiplied by this factor they become pixels on the
        // current screen.
        float scale = hud->GetComponent<kv::Canvas>()->scaleFactor();
        int checked = 0;
        for (kv::Graphic* g : hud->gameObject()->GetComponentsInChildren<kv::Graphic>()) {
            if (!g->enabled()) continue;
            kv::Rect r = g->rectTransform()->GetScreenRect();
            std::string what = g->gameObject()->name + " at " + Describe(r);
            // The minimap's frame follows the minimap camera's viewport, which the level's camera sets.
            bool ownPlace = g->gameObject()->name != "minimapFrame";
            for (const kv::Rect& pad : pads) {
                if (ownPlace) {
                    EXPECT_FALSE(Overlap(r, pad)) << what << " under a pad at " << Describe(pad);
                }
            }
            // The limits are inclusive, so a graphic flush with the screen edge passes.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.width &&
                        r.y + r.height <= screen.height)
                << what << " off the screen";
            // Only the 960x540 screen is tested for readability. A font size of 16 at a scale of
            // 0.75, for example, gives exactly 12 pixels and passes.
            if (auto* t = dynamic_cast<kv::Text*>(g); t && s.height <= 540) {
                EXPECT_GE(t->fontSize * scale, kMinTextPixels) << what;
            }
            ++checked;
        }
        // Guards against a pass that measured almost nothing because the HUD was not built or its
        // graphics were disabled.
        EXPECT_GT(checked, 60);
    }
}

}  // namespace

namespace {

TEST(MinimapFrameTest, FollowsTheMinimapViewportAndShowsOnlyWhileItRenders) {
    kv::World world;
    kv::AddEngineSubsystems(world, {});
    auto* canvas = kv::GameObject::Create("Canvas");
    kv::RectTransform::Ensure(canvas);
    canvas->AddComponent<kv::Canvas>();
    auto* go = kv::GameObject::Create("minimapFrame", canvas->transform());
    kv::RectTransform* rt = kv::RectTransform::Ensure(go);
    auto* frame = go->AddComponent<kv::Image>();
    auto* follow = go->AddComponent<MinimapFrame>();
    world.Frame(1.0f / 60.0f);
    // The frame's image starts out enabled, so the component itself must hide it when it has no
    // camera to follow.
    EXPECT_FALSE(frame->enabled()) << "no minimap camera";

    auto* cam = kv::GameObject::Create("MiniCamera")->AddComponent<kv::Camera>();
    cam->rect = {0.8f, 0.55f, 0.1f, 0.2f};
    follow->minimap = cam;
    // The second `true` checks that the frame comes back after having been hidden.
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "rendering" : "off");
        cam->SetEnabled(on);
        world.Frame(1.0f / 60.0f);
        EXPECT_EQ(frame->enabled(), on);
    }
    // The anchors are the viewport's corners as fractions of the screen: the minimum is its x and
    // y, the maximum adds width and height, so 0.8 + 0.1 = 0.9 and 0.55 + 0.2 = 0.75.
    EXPECT_NEAR(rt->anchorMin().x, 0.8f, 1e-6f);
    EXPECT_NEAR(rt->anchorMin().y, 0.55f, 1e-6f);
    EXPECT_NEAR(rt->anchorMax().x, 0.9f, 1e-6f);
    EXPECT_NEAR(rt->anchorMax().y, 0.75f, 1e-6f);
}

}  // namespace

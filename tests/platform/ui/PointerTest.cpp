// Pointer hit testing and press / release / click / drag semantics, with several pointers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"

namespace kvtest {
namespace {

using kv::Button;
using kv::GameObject;
using kv::Image;
using kv::PointerEventData;

// An on-screen pedal as the game writes one: held while a pointer is down on it.
class Pedal : public kv::Behaviour, public kv::IPointerDownHandler, public kv::IPointerUpHandler {
public:
    // One flag shared by all pointers: a press sets it and a release clears it, whichever pointer
    // it came from.
    bool buttonPressed = false;
    // Pointer ids in the order their presses arrived, which shows when a press reached the wrong
    // pedal.
    std::vector<int> downs;
    void OnPointerDown(PointerEventData& e) override {
        buttonPressed = true;
        downs.push_back(e.pointerId);
    }
    void OnPointerUp(PointerEventData&) override { buttonPressed = false; }
};

// Counts clicks on the button it watches.
struct Clicks {
    int count = 0;
    void Watch(Button* b) {
        // The listener keeps this object's address, so a Clicks must stay where it is for as long
        // as the button can still fire.
        b->onClick.AddListener([this] { ++count; });
    }
};

// The order is decided by canvas sort order first, then by the hierarchy inside a canvas, where
// later siblings and children lie on top. The second half removes the layers one at a time, each
// in a different way.
TEST_F(UiTest, HitTestingPicksTheTopMostLiveRaycastTarget) {
    auto* back = Box("Back", nullptr, {0, 0, 800, 800})->AddComponent<Image>();
    auto* front = Box("Front", nullptr, {100, 100, 200, 200})->AddComponent<Image>();
    auto* child = Box("Child", back->gameObject(), {500, 500, 100, 100})->AddComponent<Image>();
    kv::Canvas* popup = MakeCanvas("Popup", 5);
    auto* overlay = Box("Overlay", popup->gameObject(), {600, 0, 100, 100})->AddComponent<Image>();
    kv::Canvas* under = MakeCanvas("Under", -1);  // created last, but sorted below
    auto* hidden = Box("Hidden", under->gameObject(), {0, 0, 1920, 1080})->AddComponent<Image>();

    EXPECT_EQ(es->Raycast(Screen(150, 150)), front) << "a later sibling covers an earlier one";
    EXPECT_EQ(es->Raycast(Screen(550, 550)), child) << "a child covers its parent";
    EXPECT_EQ(es->Raycast(Screen(650, 50)), overlay) << "a higher sort order covers the canvas below";
    EXPECT_EQ(es->Raycast(Screen(1500, 1000)), hidden)
        << "the lowest canvas is reached where nothing covers it";
    // The list runs from the top down and crosses canvases. The child is missing because it only
    // covers 500 to 600.
    EXPECT_EQ(es->RaycastAll(Screen(150, 150)), (std::vector<kv::Graphic*>{front, back, hidden}));

    front->raycastTarget = false;
    EXPECT_EQ(es->Raycast(Screen(150, 150)), back)
        << "graphics that are not raycast targets let hits through";
    // Only the component is switched off. Its parent's image lies under the same point and takes
    // the hit.
    child->SetEnabled(false);
    EXPECT_EQ(es->Raycast(Screen(550, 550)), back);
    back->gameObject()->SetActive(false);
    EXPECT_EQ(es->Raycast(Screen(150, 150)), hidden) << "an inactive object and its children take no hits";
    under->SetEnabled(false);
    popup->gameObject()->SetActive(false);
    // All layers under this point are out by now: the popup and Back are inactive, and the lowest
    // canvas is disabled.
    EXPECT_EQ(es->Raycast(Screen(650, 50)), nullptr);
    // Front is still active here, but it is no raycast target, so it does not count as UI under
    // the pointer.
    EXPECT_FALSE(es->IsPointerOverUi(Screen(150, 150)));
}

TEST_F(UiTest, HitsFollowScaleAndRotationAndStopAtMasks) {
    auto* needle = Box("needle", nullptr, {900, 500, 200, 20})->AddComponent<Image>();
    auto* rt = needle->GetComponent<kv::RectTransform>();
    // The pivot goes to the middle and the position to the rect's centre at (1000, 510), so the
    // turn below spins it in place.
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({1000, 510});
    needle->transform()->SetLocalEulerAngles({0, 0, 90});
    // Upright it covers x 990 to 1010 and y 410 to 610. This point is 80 above the centre, where
    // the lying needle reached only 10.
    EXPECT_EQ(es->Raycast(Screen(1000, 590)), needle) << "turned upright";
    // The lying needle, 900 to 1100 wide, would have covered this point.
    EXPECT_EQ(es->Raycast(Screen(1090, 510)), nullptr);
    // A zero scale can't be inverted to bring the point into local space, so this case has to come
    // out as a miss.
    needle->transform()->SetLocalScale({0, 0, 1});
    EXPECT_EQ(es->Raycast(Screen(1000, 510)), nullptr) << "scaled to nothing";

    auto* viewport = Box("Viewport", nullptr, {0, 0, 400, 300});
    viewport->AddComponent<kv::RectMask2D>();
    auto* inside = Box("Level1", viewport, {0, 0, 200, 300})->AddComponent<Image>();
    auto* outside = Box("Level3", viewport, {500, 0, 200, 300})->AddComponent<Image>();
    EXPECT_EQ(es->Raycast(Screen(100, 100)), inside);
    // The point is inside Level3's own rect, 500 to 700, but beyond the mask's right edge at 400.
    EXPECT_EQ(es->Raycast(Screen(600, 100)), nullptr) << "scrolled out of the mask";
    // Level3 now spans 250 to 450, so 300 is inside both it and the mask.
    outside->GetComponent<kv::RectTransform>()->SetAnchoredPosition({250, 0});
    EXPECT_EQ(es->Raycast(Screen(300, 100)), outside) << "scrolled back in";
}

// A click belongs to the object that took the press, and it counts only if the release is over
// that object too.
TEST_F(UiTest, ClickNeedsPressAndReleaseOverTheSameButton) {
    auto* play = Widget<Button>("Play", {100, 100, 200, 100});
    Clicks clicks;
    clicks.Watch(play);

    es->PointerDown(0, Screen(150, 150));
    EXPECT_TRUE(play->isPressed());
    EXPECT_EQ(play->state(), kv::Selectable::State::Pressed);
    EXPECT_EQ(es->PressedObject(0), play->gameObject());
    // A little movement between press and release, still over the button, does not spoil the
    // click.
    es->PointerUp(0, Screen(160, 140));
    EXPECT_EQ(clicks.count, 1);
    EXPECT_FALSE(play->isPressed());

    es->PointerDown(0, Screen(150, 150));
    es->PointerMove(0, Screen(600, 600));
    es->PointerUp(0, Screen(600, 600));
    EXPECT_EQ(clicks.count, 1) << "released outside: no click";
    EXPECT_FALSE(play->isPressed()) << "but the press ends";

    es->PointerDown(0, Screen(600, 600));
    es->PointerUp(0, Screen(150, 150));
    EXPECT_EQ(clicks.count, 1) << "pressed outside, released over it: no click";

    // A button that is not interactable takes the hit but does nothing, also not for what is below.
    auto* below = Widget<Button>("Below", {1000, 100, 200, 100});
    // Same rect as Below and created later, so it lies on top and takes the hits first.
    auto* cover = Widget<Button>("Cover", {1000, 100, 200, 100});
    Clicks belowClicks;
    belowClicks.Watch(below);
    cover->SetInteractable(false);
    es->PointerDown(0, Screen(1100, 150));
    EXPECT_FALSE(cover->isPressed());
    EXPECT_EQ(cover->state(), kv::Selectable::State::Disabled);
    es->PointerUp(0, Screen(1100, 150));
    // The press stops at Cover even though Cover ignores it.
    EXPECT_EQ(belowClicks.count, 0);

    // A disabled button component passes the events up to whatever handles them above it.
    cover->SetEnabled(false);
    // Events travel up through parents only. Below is a sibling, so it gets nothing even now.
    Tap(0, Screen(1100, 150));
    EXPECT_EQ(belowClicks.count, 0) << "Cover's image still covers Below; its object has no live handler";
}

// Each pointer remembers which object it pressed, so moves and releases go there and not to
// whatever lies under the pointer.
TEST_F(UiTest, TwoTouchesHoldTwoControlsAtOnce) {
    auto* accel = Box("Accelerate", nullptr, {1600, 100, 200, 200});
    accel->AddComponent<Image>();
    auto* accelPedal = accel->AddComponent<Pedal>();
    auto* brake = Box("Brake", nullptr, {100, 100, 200, 200});
    brake->AddComponent<Image>();
    auto* brakePedal = brake->AddComponent<Pedal>();
    // A label on the pedal passes presses up to the pedal.
    Box("Label", brake, {50, 50, 100, 100})->AddComponent<kv::Text>("BRAKE");

    es->PointerDown(1, Screen(1700, 200));
    // This point is on the label, which covers 150 to 250, so the press also has to climb to the
    // pedal.
    es->PointerDown(2, Screen(200, 200));
    EXPECT_TRUE(accelPedal->buttonPressed);
    EXPECT_TRUE(brakePedal->buttonPressed);
    // Pointer 1 pressed the other pedal and must not show up here.
    EXPECT_EQ(brakePedal->downs, (std::vector<int>{2}));

    es->PointerMove(1, Screen(1000, 500));  // sliding off keeps the press until the finger lifts
    EXPECT_TRUE(accelPedal->buttonPressed);
    es->PointerUp(2, Screen(200, 200));
    EXPECT_TRUE(accelPedal->buttonPressed);
    EXPECT_FALSE(brakePedal->buttonPressed);
    // The finger is far from the pedal by now, yet the release still has to reach it, or the pedal
    // would stay held.
    es->PointerUp(1, Screen(1000, 500));
    EXPECT_FALSE(accelPedal->buttonPressed);
    EXPECT_FALSE(es->IsPointerDown(1));

    // Two fingers on one button: it stays pressed until both are up.
    auto* nitro = Widget<Button>("Nitro", {800, 100, 200, 200});
    es->PointerDown(3, Screen(850, 200));
    es->PointerDown(4, Screen(950, 200));
    // The button has to keep track of its pointers: with a single flag like Pedal's, this first
    // release would end the press.
    es->PointerUp(3, Screen(850, 200));
    EXPECT_TRUE(nitro->isPressed());
    es->PointerUp(4, Screen(950, 200));
    EXPECT_FALSE(nitro->isPressed());
}

TEST_F(UiTest, SliderFollowsThePointerFromTheFirstPixel) {
    // 256 units wide for 0..256, so every value below is exact.
    auto* s = Widget<kv::Slider>("masterTouchSenstivity", {100, 100, 256, 40});
    // One unit of track per unit of value: a pointer at x 164 is 64 units along the track from
    // 100, so the value is 64.
    s->SetMaxValue(256);
    std::vector<float> reported;
    s->onValueChanged.AddListener([&](float v) { reported.push_back(v); });

    es->PointerDown(0, Screen(164, 120));
    EXPECT_EQ(s->value(), 64);
    es->PointerMove(0, Screen(165, 120));
    EXPECT_EQ(s->value(), 65) << "no drag threshold for a slider";
    // The pointer is far above the track, but the drag goes on: 292 - 100 = 192.
    es->PointerMove(0, Screen(292, 500));
    EXPECT_EQ(s->value(), 192) << "only the position along the track counts";
    // The release position counts as well, and 800 units along the track is clamped to the maximum
    // of 256.
    es->PointerUp(0, Screen(900, 500));
    EXPECT_EQ(s->value(), 256);
    // One report for each change of value, with none for the setup or for repeats.
    EXPECT_EQ(reported, (std::vector<float>{64, 65, 192, 256}));

    // Measured from the right end now, so x 164 gives 256 - 64 = 192.
    s->SetDirection(kv::Slider::Direction::RightToLeft);
    Tap(0, Screen(164, 120));
    EXPECT_EQ(s->value(), 192);
    s->SetInteractable(false);
    // Would set 256 - 200 = 56 if the slider still took input.
    Tap(0, Screen(300, 120));
    EXPECT_EQ(s->value(), 192);
}

// The button takes the press and the scroll view above it takes the drag. Once the drag starts,
// the button has to lose its press, or letting go would also click.
TEST_F(UiTest, DraggingAScrollViewOverAButtonCancelsTheClick) {
    auto* view = Box("ScrollView", nullptr, {0, 0, 400, 300});
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<kv::ScrollRect>();
    auto* content = Box("Content", view, {0, 0, 2000, 300});
    scroll->content = content->GetComponent<kv::RectTransform>();
    scroll->vertical = false;
    auto* level = Widget<Button>("Play1", {50, 50, 200, 200}, content);
    Clicks clicks;
    clicks.Watch(level);

    es->PointerDown(0, Screen(100, 100));
    es->PointerMove(0, Screen(95, 100));
    EXPECT_TRUE(level->isPressed()) << "5 px is below the drag threshold";
    // 100 to the left and 20 up from the press, well past the threshold.
    es->PointerMove(0, Screen(0, 120));
    EXPECT_FALSE(level->isPressed()) << "the drag took the pointer";
    EXPECT_TRUE(scroll->isDragging());
    es->PointerUp(0, Screen(0, 120));
    EXPECT_EQ(clicks.count, 0);
    EXPECT_FALSE(scroll->isDragging());
    // The content follows the whole distance from the press point, including the first 5 px that
    // had not yet started the drag.
    EXPECT_FLOAT_EQ(content->GetComponent<kv::RectTransform>()->anchoredPosition().x, -100);
    EXPECT_FLOAT_EQ(content->GetComponent<kv::RectTransform>()->anchoredPosition().y, 0) << "not vertical";

    // The button spanned 50 to 250 and now spans -50 to 150, so the same point still hits it.
    Tap(0, Screen(100, 100));
    EXPECT_EQ(clicks.count, 1) << "the button moved with the content and still clicks";
}

// The returned Delivery tells how the click arrived: as a pointer press on the screen, handed
// straight to the object, or not at all.
TEST_F(UiTest, AutomationClicksThroughThePointerOrDirectly) {
    auto* play = Widget<Button>("Play", {100, 100, 200, 100});
    auto* label = Box("Text", play->gameObject(), {0, 0, 200, 100});
    label->AddComponent<kv::Text>("PLAY");
    Clicks clicks;
    clicks.Watch(play);
    using D = kv::EventSystem::Delivery;

    EXPECT_EQ(es->Click(play->gameObject()), D::Pointer);
    EXPECT_EQ(es->Click(label), D::Pointer) << "the label's press lands on its button";
    EXPECT_EQ(clicks.count, 2);

    // Covers the whole canvas and is created last, so a pointer press at the button would land on
    // it.
    auto* fade = Box("screenFade", nullptr, {0, 0, 1920, 1080})->AddComponent<Image>();
    EXPECT_EQ(es->Click(play->gameObject()), D::Direct) << "covered: delivered to the button itself";
    EXPECT_EQ(clicks.count, 3);
    fade->raycastTarget = false;

    // With its raycast target off, the image takes no hits, and the object has no handler for a
    // direct delivery either.
    EXPECT_EQ(es->Click(fade->gameObject()), D::None) << "nothing there takes presses";
    // An inactive object gets no click by either route, which is why the count below stays at 3.
    play->gameObject()->SetActive(false);
    EXPECT_EQ(es->Click(play->gameObject()), D::None);
    EXPECT_EQ(clicks.count, 3);

    auto* pedal = Box("Accelerate", nullptr, {1600, 100, 200, 200});
    pedal->AddComponent<Image>();
    auto* p = pedal->AddComponent<Pedal>();
    // Press leaves the pointer down until Release is called for the same object, unlike Click,
    // which does both.
    EXPECT_EQ(es->Press(pedal), D::Pointer);
    EXPECT_TRUE(p->buttonPressed);
    world.Frame(kFrame);
    EXPECT_TRUE(p->buttonPressed) << "held across frames";
    EXPECT_EQ(es->Release(pedal), D::Pointer);
    EXPECT_FALSE(p->buttonPressed);
    // The release above already ended the hold, so there is nothing left to deliver.
    EXPECT_EQ(es->Release(pedal), D::None) << "not held any more";
}

}  // namespace
}  // namespace kvtest

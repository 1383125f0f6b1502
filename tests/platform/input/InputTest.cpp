/*
 * Checks the path from raw input to what game code reads through Input. The first tests feed keys
 * and touches straight into InputSystem; the SdlInput tests go through SDL, where SdlEvents.Poll
 * hands queued events on to InputSystem and the EventSystem. In both, a frame has to run before
 * Input shows the new state, so the order is feed, poll if SDL is used, frame, then check.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/SdlEvents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace kv;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

TEST(InputAxes, KeysSmoothTowardsTheirTargetAndSnapOnReversal) {
    World w;
    auto* in = w.AddSubsystem<InputSystem>();
    in->SetKey("Up", true);
    w.Frame(kFrame);
    // 3 units per second over 1/60 s gives 0.05.
    EXPECT_NEAR(Input::GetAxis("Vertical"), 3.0f * kFrame, 1e-5) << "3 units per second";
    EXPECT_TRUE(Input::GetKeyDown("up")) << "key names ignore case";
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1.0f);
    // The way from 0 to 1 takes about a third of a second at that rate, so half a second reaches
    // the end, where the value is held at 1.
    w.RunFor(0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_FALSE(Input::GetKeyDown("Up")) << "down only on the first frame";

    in->SetKey("Up", false);
    in->SetKey("S", true);  // reversing snaps through zero
    // Without the snap the axis would step down from 1 to about 0.95. It restarts from 0 instead
    // and reads -0.05.
    w.Frame(kFrame);
    EXPECT_NEAR(Input::GetAxis("Vertical"), -3.0f * kFrame, 1e-5);
    in->SetKey("S", false);
    w.Frame(kFrame);
    EXPECT_TRUE(Input::GetKeyUp("S"));
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.0f, 1e-6) << "gravity brings it back to rest";

    in->SetKey("Right", true);
    in->SetKey("Space", true);
    w.RunFor(1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 1.0f);
}

TEST(InputTouch, PhasesAndMovement) {
    World w;
    auto* in = w.AddSubsystem<InputSystem>();
    in->SetScreenSize(1280, 720);
    // Input arrives in pixels from the top: 700 on a screen 720 high becomes 720 - 700 = 20 from
    // the bottom.
    in->TouchDown(7, {100, 700});
    w.Frame(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 20.0f) << "touch positions count from the bottom";
    in->TouchMove(7, {130, 700});
    w.Frame(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 30.0f);
    w.Frame(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    in->TouchUp(7);
    // A lifted finger stays listed for one frame as Ended, so that game code can see it, and is
    // dropped in the next.
    w.Frame(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    w.Frame(kFrame);
    EXPECT_EQ(Input::touchCount(), 0);
}

// Through SDL itself: a virtual controller and pushed finger events.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests open no window, and SDL holds back joystick input from a program without focus
        // unless this is set.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    }
    // Runs after the test body, so the body's SdlEvents and World are already destroyed when SDL
    // shuts down.
    void TearDown() override { SDL_Quit(); }
};

TEST_F(SdlInput, AVirtualControllersRightTriggerReadsAsRT) {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    World w;
    auto* in = w.AddSubsystem<InputSystem>();
    SdlEvents events(in, nullptr);
    std::string err;
    ASSERT_TRUE(events.Init(&err)) << err;
    events.Poll();
    ASSERT_TRUE(in->controllerConnected()) << SDL_NumJoysticks() << " " << SDL_IsGameController(index) << " " << SDL_GetError();

    SDL_Joystick* joy = SDL_JoystickOpen(index);
    ASSERT_NE(joy, nullptr);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    // Virtual axis and button values take effect only at the next joystick update, so the order
    // must be set, update, Poll, frame.
    SDL_JoystickUpdate();
    events.Poll();
    w.Frame(kFrame);
    EXPECT_NEAR(Input::GetAxis("RT"), 1.0f, 1e-3);
    EXPECT_NEAR(Input::GetAxis("LT"), 0.0f, 1e-3);
    EXPECT_TRUE(Input::GetButton("A"));
    EXPECT_TRUE(Input::ControllerButtonHeld(0)) << "A is button 0";

    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);  // a raw trigger rests at the bottom of its range
    SDL_JoystickUpdate();
    events.Poll();
    w.Frame(kFrame);
    EXPECT_NEAR(Input::GetAxis("RT"), 0.0f, 1e-3);
    // The handle is closed before the device behind it is detached.
    SDL_JoystickClose(joy);
    SDL_JoystickDetachVirtual(index);
}

TEST_F(SdlInput, APushedTouchReachesAButton) {
    World w;
    auto* in = w.AddSubsystem<InputSystem>();
    EventSystem* ui = EventSystem::Ensure(w);
    ui->SetScreenSize(1920, 1080);
    // The UI and the input system each keep a screen size. They must agree, or a finger would land
    // at different places in the two.
    in->SetScreenSize(1920, 1080);
    auto* canvas = GameObject::Create("canvas");
    RectTransform::Ensure(canvas);
    canvas->AddComponent<Canvas>();
    auto* go = GameObject::Create("Accelerate", canvas->transform());
    auto* rt = RectTransform::Ensure(go);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({400, 400});
    rt->SetAnchoredPosition({0, 0});  // bottom-left corner of the screen
    go->AddComponent<Image>();
    int clicks = 0;
    go->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    SdlEvents events(in, ui);
    ASSERT_TRUE(events.Init(nullptr));

    auto push = [](Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 5;
        e.tfinger.x = x;
        e.tfinger.y = y;
        // SDL copies the event into its queue, so the local may go out of scope.
        SDL_PushEvent(&e);
    };
    // SDL gives finger positions as fractions from the top left: 0.05 * 1920 = 96 across and 0.95
    // * 1080 = 1026 down, which is 54 from the bottom and inside the 400 by 400 button.
    push(SDL_FINGERDOWN, 0.05f, 0.95f);
    events.Poll();
    w.Frame(kFrame);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(ui->PressedObject(5), go);
    push(SDL_FINGERUP, 0.05f, 0.95f);
    events.Poll();
    w.Frame(kFrame);
    // The click counts on release, with the finger still over the button it pressed.
    EXPECT_EQ(clicks, 1);

    push(SDL_FINGERDOWN, 0.9f, 0.1f);  // far from the button
    // Here down and up arrive in the same Poll, with no frame between them.
    push(SDL_FINGERUP, 0.9f, 0.1f);
    events.Poll();
    w.Frame(kFrame);
    EXPECT_EQ(clicks, 1);
}

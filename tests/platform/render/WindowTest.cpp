// The window: a headless one draws offscreen at the size asked, and window events reach the
// focus, background, resize and close notifications.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "GpuFixture.h"
#include "platform/render/Window.h"

using namespace kv;

// Opens a headless window, or skips when none can be made, then pushes SDL events into the queue
// and checks which notifications fire, in what order, and what state the window reports.
// PollEvents links the two: it takes the queued events, calls the notifications and passes each
// event on to the caller's function.
TEST(Window, HeadlessWindowEventsReachTheNotifications) {
    kvtest::GpuTest::KeepVideoLoaded();
    WindowOptions o;
    o.headless = true;
    o.width = 320;
    o.height = 200;
    WindowResult r = Window::Create(o);
    if (!r.ok()) GTEST_SKIP() << r.error;
    Window& w = *r.window;
    EXPECT_NE(w.api(), GlApi::None);
    EXPECT_FALSE(w.glVersion().empty());
    EXPECT_EQ(w.drawableWidth(), 320);
    EXPECT_EQ(w.drawableHeight(), 200);
    w.SetFullscreen(true);
    EXPECT_FALSE(w.fullscreen()) << "a headless window never goes fullscreen";

    std::vector<std::string> heard;
    w.onFocusChanged = [&](bool f) { heard.push_back(f ? "focus" : "blur"); };
    w.onBackground = [&](bool bg) { heard.push_back(bg ? "background" : "foreground"); };
    w.onCloseRequested = [&] { heard.push_back("close"); };
    // The pushed events carry this id, so that they are addressed to this window.
    Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(w.nativeHandle()));
    auto windowEvent = [&](Uint8 type) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = type;
        SDL_PushEvent(&e);
    };
    // Drain what the driver queued on its own first.
    w.PollEvents();
    heard.clear();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // no change, no second call
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    int forwarded = 0;
    w.PollEvents([&](const void*) { ++forwarded; });
    EXPECT_EQ(heard, (std::vector<std::string>{"blur", "background", "foreground", "focus", "close"}));
    // Five window events and the quit make six: the repeated focus loss is forwarded although it
    // adds no second "blur".
    EXPECT_EQ(forwarded, 6) << "every event goes on to the input module";
    EXPECT_TRUE(w.closeRequested());
    // Gaining focus and being restored came last of their kinds, so they decide the final state.
    EXPECT_TRUE(w.focused());
    EXPECT_FALSE(w.inBackground());
}

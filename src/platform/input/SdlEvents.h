#pragma once
// The SDL event pump: turns the window's events into input state, UI pointer events and the few
// application events (quit, focus, size, the full-screen and screenshot keys). Also opens game
// controllers and the accelerometer as they appear.
#include <memory>
#include <string>

namespace kv {

class InputSystem;
class EventSystem;

struct AppEvents {
    bool quit = false;
    bool focusLost = false;
    bool focusGained = false;
    bool resized = false;
    int width = 0, height = 0;  // drawable pixels after a resize
    bool toggleFullscreen = false;  // F11 or Alt+Enter
    bool screenshot = false;        // F12
};

class SdlEvents {
public:
    SdlEvents(InputSystem* input, EventSystem* ui);
    ~SdlEvents();
    // Initialises SDL's controller and sensor subsystems (the video one belongs to the window).
    bool Init(std::string* error);
    // Drains SDL's queue. Pixel coordinates are scaled by pixelScale (drawable / window size).
    AppEvents Poll();
    // One event (an SDL_Event*) from a pump that someone else runs, such as the window's.
    void HandleEvent(const void* sdlEvent, AppEvents& out);
    float pixelScale = 1.0f;
    // Reads the accelerometer or the controller's motion sensor into the input state.
    void ReadSensors();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv

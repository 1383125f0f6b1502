#pragma once
// The game window and its GL context (SDL underneath; nothing of SDL shows here).
//
// Context order: OpenGL ES 3.0 first (the API the renderer is written for, also on phones and the
// web), then desktop 3.3 core with the same shaders. Without a display (no DISPLAY and no
// WAYLAND_DISPLAY) SDL's offscreen driver is chosen so that screenshots work anywhere. A headless
// window is hidden and the renderer draws into an offscreen target of the requested size.
#include <functional>
#include <memory>
#include <string>

namespace kv {

enum class GlApi { None, Es30, Core33 };

struct WindowOptions {
    std::string title = "Korvane";
    int width = 1280;  // screen coordinates (pixels in headless mode)
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;  // borderless desktop fullscreen
    bool highDpi = true;
    bool vsync = true;
    int frameCap = 60;      // frames per second when vsync does not pace the swaps; 0 = none
    bool headless = false;  // hidden; draws offscreen into width x height pixels
    int msaaSamples = 0;    // samples of the on-screen framebuffer (the renderer also has its own)
    // Only this kind of context (tests of the fallback); None tries ES 3.0, then desktop 3.3 core.
    GlApi onlyApi = GlApi::None;
};

class Window;

struct WindowResult {
    std::unique_ptr<Window> window;
    std::string error;  // one sentence when window is null
    bool ok() const { return window != nullptr; }
};

class Window {
public:
    // Never throws and never aborts: a failure comes back as a sentence in the result.
    static WindowResult Create(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the frame. When vsync does not hold the swap back, sleeps to the frame cap instead.
    void Swap();
    // Drains SDL's event queue: window events are handled here, and every event (window ones
    // included) is handed on as an opaque SDL_Event pointer to forward (the input module).
    void PollEvents(const std::function<void(const void* sdlEvent)>& forward = {});
    // For when another module pumps the queue: handles one SDL_Event if it concerns the window.
    void HandleEvent(const void* sdlEvent);

    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    bool fullscreen() const { return fullscreen_; }
    void SetTitle(const std::string& title);
    void SetVsync(bool on);
    bool vsync() const { return vsync_; }
    int frameCap() const { return options_.frameCap; }
    void SetFrameCap(int fps) { options_.frameCap = fps; }

    int width() const { return width_; }  // screen coordinates
    int height() const { return height_; }
    int drawableWidth() const { return drawableW_; }  // pixels
    int drawableHeight() const { return drawableH_; }
    float pixelRatio() const { return width_ > 0 ? static_cast<float>(drawableW_) / width_ : 1.0f; }
    bool headless() const { return options_.headless; }
    bool focused() const { return focused_; }
    bool inBackground() const { return background_; }
    bool closeRequested() const { return closeRequested_; }
    void ClearCloseRequest() { closeRequested_ = false; }

    GlApi api() const { return api_; }
    const std::string& glVersion() const { return glVersion_; }
    const std::string& glRenderer() const { return glRenderer_; }
    const std::string& videoDriver() const { return videoDriver_; }
    void MakeCurrent();
    // The SDL_Window*, for modules that need it (input); opaque here.
    void* nativeHandle() const { return window_; }

    // Notifications, called from PollEvents/HandleEvent on the main thread.
    std::function<void(bool focused)> onFocusChanged;
    std::function<void(bool background)> onBackground;  // minimised / restored, app paused / resumed
    std::function<void(int drawableWidth, int drawableHeight)> onResized;
    std::function<void()> onCloseRequested;

private:
    Window() = default;
    bool Open(const WindowOptions& options, std::string* error);
    bool CreateContext(std::string* error);
    void RefreshSize();
    void PaceFrame();

    WindowOptions options_;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    GlApi api_ = GlApi::None;
    std::string glVersion_, glRenderer_, videoDriver_;
    int width_ = 0, height_ = 0, drawableW_ = 0, drawableH_ = 0;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool vsyncWorks_ = false;
    bool focused_ = true;
    bool background_ = false;
    bool closeRequested_ = false;
    bool ownsVideo_ = false;
    unsigned long long lastSwapTicks_ = 0;  // performance counter
    int fastSwaps_ = 0;
};

}  // namespace kv

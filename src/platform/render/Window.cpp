/*
 * Opens one SDL window with an OpenGL context and runs it: creation, events, frame presentation
 * and teardown. Create calls Open, which picks the video driver, starts SDL video, makes the
 * window, then the context, then sets vsync and sizes; each step needs the ones before it.
 * PollEvents passes events to HandleEvent, which updates the state flags and then runs the
 * callbacks. Swap presents the frame and calls PaceFrame, which measures whether vsync really
 * holds frames back and otherwise waits for the frame cap. If Open fails halfway, the destructor
 * releases what was already made.
 */
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <glad/gles2.h>

#include <cstdlib>

#include "platform/core/Log.h"

namespace kv {

namespace {

// A variable that is set but empty counts as no display, hence the test of the first character.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Without a display SDL would fail or warn; the offscreen driver still gives an EGL context.
void ChooseVideoDriver(bool headless) {
    // A driver named in the environment wins over the offscreen choice, even in headless mode.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen) return;
    if (!HasDisplay() || headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

// A headless window's own framebuffer is never drawn into (the renderer has its offscreen frame),
// so it gets neither a depth buffer nor a second buffer.
void SetContextAttributes(GlApi api, int samples, bool headless) {
    // SDL keeps these attributes globally between calls, so values left by an earlier attempt are
    // cleared first.
    SDL_GL_ResetAttributes();
    bool es = api == GlApi::Es30;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, headless ? 0 : 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, headless ? 0 : 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// Skips to the first digit and reads up to the next non-digit: "OpenGL ES 3.2" gives 3 and "4.6.0"
// gives 4. Null, or a text without digits, gives 0, which CreateContext rejects as too old.
int ParseMajor(const char* version) {
    if (!version) return 0;
    const char* p = version;
    while (*p && (*p < '0' || *p > '9')) ++p;
    return std::atoi(p);
}

}  // namespace

WindowResult Window::Create(const WindowOptions& options) {
    WindowResult result;
    std::unique_ptr<Window> w(new Window());
    std::string error;
    // On failure the local pointer destroys the half-opened window, so the caller gets only the
    // error text.
    if (!w->Open(options, &error)) {
        result.error = error;
        return result;
    }
    result.window = std::move(w);
    return result;
}

bool Window::Open(const WindowOptions& options, std::string* error) {
    options_ = options;
    // SDL reads the driver hint when its video subsystem starts, so this must come before
    // SDL_InitSubSystem.
    ChooseVideoDriver(options.headless);
    // Video that is already running belongs to someone else. ownsVideo_ is set only when it was
    // started here, so the destructor does not shut it down under another user.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = std::string("The video system could not start (") + SDL_GetError() + ").";
            return false;
        }
        ownsVideo_ = true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    videoDriver_ = driver ? driver : "";

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.headless) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // Each dimension falls back on its own: a request of 0 x 600 opens as 1280 x 600.
    int w = options.width > 0 ? options.width : 1280;
    int h = options.height > 0 ? options.height : 720;
    // A hidden window only carries the context: the smallest surface will do (its pixels would
    // otherwise sit unused beside the offscreen frame).
    int sdlW = options.headless ? 1 : w, sdlH = options.headless ? 1 : h;
    // Context attributes must be set before the window exists; the first try decides the pixel format.
    SetContextAttributes(GlApi::Es30, options.headless ? 0 : options.msaaSamples, options.headless);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, sdlW,
                               sdlH, flags);
    // A pixel format with the requested samples may not exist, so the window is tried once more
    // without multisampling before giving up.
    if (!window_ && options.msaaSamples > 0) {
        SetContextAttributes(GlApi::Es30, 0, options.headless);
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   sdlW, sdlH, flags);
    }
    if (!window_) {
        *error = std::string("The game window could not be opened (") + SDL_GetError() + ").";
        return false;
    }
    fullscreen_ = options.fullscreen && !options.headless;
    if (!CreateContext(error)) return false;
    // The swap interval belongs to the current context, so this has to follow CreateContext.
    SetVsync(options.vsync && !options.headless);
    RefreshSize();
    // RefreshSize returns at once in headless mode, so the requested size is stored here. The
    // getters then report 1280 x 720, say, although the SDL window is 1 x 1.
    if (options.headless) {
        drawableW_ = width_ = w;
        drawableH_ = height_ = h;
    }
    // Pacing starts counting here, so the time spent on opening the window is not measured as part
    // of the first frame.
    lastSwapTicks_ = SDL_GetPerformanceCounter();
    return true;
}

// Walks the APIs in order of preference, each with the requested samples and then with none, and
// keeps the first context that loads and reports version 3 or higher. With 4 samples the order is
// ES 3.0 with 4, ES 3.0 with 0, core 3.3 with 4, core 3.3 with 0.
bool Window::CreateContext(std::string* error) {
    auto* win = static_cast<SDL_Window*>(window_);
    int samples = options_.headless ? 0 : options_.msaaSamples;
    for (GlApi api : {GlApi::Es30, GlApi::Core33}) {
        if (options_.onlyApi != GlApi::None && api != options_.onlyApi) continue;
        for (int s : {samples, 0}) {
            SetContextAttributes(api, s, options_.headless);
            SDL_GLContext ctx = SDL_GL_CreateContext(win);
            if (!ctx) {
                // When no samples were requested the list is {0, 0}; leaving here avoids repeating
                // the same attempt.
                if (s == 0) break;
                continue;
            }
            // The loader and glGetString work on the current context, so it is made current before
            // either is called.
            SDL_GL_MakeCurrent(win, ctx);
            int loaded = gladLoadGLES2(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress));
            const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            if (loaded == 0 || ParseMajor(version) < 3) {
                SDL_GL_DeleteContext(ctx);
                // Fewer samples would not change the version, so go straight to the next API.
                break;
            }
            context_ = ctx;
            api_ = api;
            glVersion_ = version ? version : "";
            const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            glRenderer_ = renderer ? renderer : "";
            Log::Info("GL: " + glVersion_ + " on " + glRenderer_ + " (" + videoDriver_ + ")");
            return true;
        }
    }
    *error = std::string("No OpenGL ES 3.0 or OpenGL 3.3 context is available (") + SDL_GetError() + ").";
    return false;
}

// Releases in reverse order of creation: the context, its window, then the video subsystem. Each
// step is guarded because Open may have stopped at any point.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::MakeCurrent() {
    if (window_ && context_)
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void Window::RefreshSize() {
    auto* win = static_cast<SDL_Window*>(window_);
    if (!win || options_.headless) return;
    SDL_GetWindowSize(win, &width_, &height_);
    SDL_GL_GetDrawableSize(win, &drawableW_, &drawableH_);
    if (drawableW_ <= 0 || drawableH_ <= 0) drawableW_ = width_, drawableH_ = height_;
}

// vsync_ records that the driver accepted the interval; vsyncWorks_ starts equal to it, but
// PaceFrame may clear it later. Calling this again resets the run of fast swaps, so the driver is
// judged afresh.
void Window::SetVsync(bool on) {
    vsync_ = on && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    vsyncWorks_ = vsync_;
    fastSwaps_ = 0;
}

void Window::Swap() {
    if (!window_) return;
    if (!options_.headless) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    PaceFrame();
}

// Some drivers accept a swap interval and still return at once; after a run of such swaps the
// frame cap takes over so the game does not spin at thousands of frames per second.
void Window::PaceFrame() {
    if (options_.headless) return;
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 now = SDL_GetPerformanceCounter();
    // Seconds since the previous call finished, so it covers both the game's work and the swap.
    double elapsed = static_cast<double>(now - lastSwapTicks_) / static_cast<double>(freq);
    if (vsyncWorks_) {
        // Under 4 ms means faster than 250 frames per second. One slower frame restarts the count;
        // the 31st fast one in a row hands pacing to the cap until SetVsync is called again.
        fastSwaps_ = elapsed < 0.004 ? fastSwaps_ + 1 : 0;
        if (fastSwaps_ > 30) vsyncWorks_ = false;
    }
    if (!vsyncWorks_ && options_.frameCap > 0) {
        double target = 1.0 / options_.frameCap;
        while (elapsed < target) {
            double left = target - elapsed;
            // SDL_Delay may oversleep, so it gets less than the remaining time and the loop spins
            // through the rest. At a cap of 60 with 5 ms elapsed, 11.7 ms are left: it sleeps 10
            // ms and spins for about 1.7 ms.
            if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
            now = SDL_GetPerformanceCounter();
            elapsed = static_cast<double>(now - lastSwapTicks_) / static_cast<double>(freq);
        }
    }
    lastSwapTicks_ = now;
}

void Window::PollEvents(const std::function<void(const void*)>& forward) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The window handles the event first, so forward already sees the new size, focus and
        // close state.
        HandleEvent(&e);
        if (forward) forward(&e);
    }
}

void Window::HandleEvent(const void* sdlEvent) {
    const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            if (onCloseRequested) onCloseRequested();
            return;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND: {
            bool bg = e.type == SDL_APP_WILLENTERBACKGROUND;
            // App pausing and minimising share background_, so onBackground runs only when the
            // combined state flips, not once per event.
            if (bg != background_) {
                background_ = bg;
                if (onBackground) onBackground(bg);
            }
            return;
        }
        case SDL_WINDOWEVENT:
            break;
        default:
            return;
    }
    if (e.window.windowID != SDL_GetWindowID(static_cast<SDL_Window*>(window_))) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            bool f = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            if (f != focused_) {
                focused_ = f;
                if (onFocusChanged) onFocusChanged(f);
            }
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED: {
            bool bg = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
            if (bg != background_) {
                background_ = bg;
                if (onBackground) onBackground(bg);
            }
            if (!bg) RefreshSize();
            break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
            // SDL can send both events for a single resize. The first one stores the new size, so
            // the second finds no difference and onResized runs once.
            int oldW = drawableW_, oldH = drawableH_;
            RefreshSize();
            if ((oldW != drawableW_ || oldH != drawableH_) && onResized) onResized(drawableW_, drawableH_);
            break;
        }
        case SDL_WINDOWEVENT_CLOSE:
            // Nothing is closed here; the flag stays set until ClearCloseRequest. By default SDL
            // follows the closing of its last window with SDL_QUIT, so onCloseRequested can run
            // twice for one click.
            closeRequested_ = true;
            if (onCloseRequested) onCloseRequested();
            break;
        default:
            break;
    }
}

void Window::SetFullscreen(bool on) {
    if (options_.headless || !window_ || on == fullscreen_) return;
    auto* win = static_cast<SDL_Window*>(window_);
    if (SDL_SetWindowFullscreen(win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Fullscreen could not be changed: ") + SDL_GetError());
        return;
    }
    // Changed only after SDL has accepted the switch, so a failure leaves the flag matching the
    // real window.
    fullscreen_ = on;
    int oldW = drawableW_, oldH = drawableH_;
    RefreshSize();
    if ((oldW != drawableW_ || oldH != drawableH_) && onResized) onResized(drawableW_, drawableH_);
}

void Window::SetTitle(const std::string& title) {
    options_.title = title;
    if (window_) SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str());
}

}  // namespace kv

#pragma once
// The render subsystem. Each frame (World step 8) it draws every enabled camera of its world by
// depth (cameras with a target texture first, into their texture; then the screen cameras),
// applies the screen effects (resolution scale, anti-aliasing, motion blur), draws the UI canvases
// on top and calls the overlay hook; a visible window is then presented.
//
// Without a GPU (no window, or no GL context) it is the null backend: frames cost next to nothing
// (only the cameras are counted), pixels read back empty and screenshots fail with a sentence.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/math/Math.h"

namespace kv {

class Window;
class RenderTexture;

struct RendererOptions {
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    bool loadFonts = true;
};

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;  // all of the frame, UI included
    int triangles = 0;
    int meshDraws = 0;
    int uiDrawCalls = 0;
    int uiQuads = 0;
    int particles = 0;
    bool shadows = false;
};

class Renderer final : public Subsystem {
public:
    // The null backend.
    Renderer();
    // Draws into the window (a headless window: into an offscreen frame of its size). A null
    // window, or one without a GL context, gives the null backend. Check ok() for errors that
    // must stop the game (a shader the GPU rejects, a missing font).
    explicit Renderer(Window* window, const RendererOptions& options = {});
    ~Renderer() override;

    bool hasGpu() const;
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Pixel size of the frame.
    int width() const;
    int height() const;

    void Render() override;
    void OnSceneUnloading(Scene& scene) override;

    // Draws a frame now without presenting it (screenshots, tests).
    void DrawFrame();
    // Blocks until the GPU has finished the frames given to it (timing, benchmarks).
    void WaitForGpu();
    // Draws a fresh frame and writes it as a PNG; false with a sentence in error.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
    // The last frame drawn (DrawFrame or Render), top row first; empty without a GPU.
    std::vector<Color32> ReadPixels();
    // The contents of a render texture, top row first; empty without a GPU.
    std::vector<Color32> ReadPixels(RenderTexture& texture);

    // Called after the UI, with the frame bound (debug overlays).
    std::function<void()> overlayHook;
    bool drawUi = true;
    bool presentOnRender = true;
    const RenderStats& stats() const { return stats_; }

    // The renderer of the current world, if it has one.
    static Renderer* Current();

private:
    struct Gpu;
    std::unique_ptr<Gpu> gpu_;
    Window* window_ = nullptr;
    std::string error_;
    RenderStats stats_;
};

}  // namespace kv

#pragma once
// The render subsystem. Each frame (World step 8) it draws every enabled camera of its world by
// depth (cameras with a target texture first, into their texture; then the screen cameras),
// applies the screen effects (resolution scale, anti-aliasing, motion blur), draws the UI canvases
// on top and calls the overlay hook; a visible window is then presented.
//
// Without a GPU (no window, or no GL context) it is the null backend: frames cost next to nothing
// (only the cameras are counted), pixels read back empty and screenshots fail with a sentence.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/math/Color32.h"

namespace kv {

class Window;
class RenderTexture;

struct RendererOptions {
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    bool loadFonts = true;
    // Bytes the anti-aliasing's multisampled buffer may take; a frame that needs more is drawn
    // in bands of rows that each fit (0: never in bands). The same picture either way; each more
    // band sends again the geometry that reaches into it. 16 MB: 1280x720 at 4 samples in two
    // bands. kAutoMultisampleBudget chooses by driver: a software rasteriser keeps its buffers in
    // the game's own memory, so it gets kSoftwareMultisampleBudget; a GPU's buffers are its own
    // and are never split.
    static constexpr size_t kAutoMultisampleBudget = static_cast<size_t>(-1);
    static constexpr size_t kSoftwareMultisampleBudget = 16u << 20;
    size_t multisampleBudget = kAutoMultisampleBudget;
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
    int multisampleBands = 0;  // bands of rows the anti-aliased scene was drawn in; 0 without it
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

    // See RendererOptions::multisampleBudget; applies from the next frame.
    void SetMultisampleBudget(size_t bytes);
    size_t multisampleBudget() const { return multisampleBudget_; }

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
    size_t multisampleBudget_ = 0;
};

}  // namespace kv

#include "platform/render/Renderer.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/GlDevice.h"
#include "platform/render/MotionBlur.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/UiAtlas.h"
#include "platform/render/UiGeometry.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace kv {

struct Renderer::Gpu {
    explicit Gpu(bool es) : device(es) {}
    GlDevice device;
    std::unique_ptr<Font> regular, bold;
    std::unique_ptr<UiAtlas> atlas;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<UiGeometry> ui;
    GlTarget output;        // the frame of a headless window
    GlTarget sceneTarget;   // the scene picture before the screen effects
    GlTarget multisampled;  // anti-aliased rows, a band's height
    GlTarget band;          // a band's rows resolved
    GlTarget history;       // the motion-blur trail
    bool historyValid = false;
    bool frameMultisampled = false;  // the window's own framebuffer (no blits into it)
    size_t multisampleBudget = 0;
    bool warnedTarget = false;
    bool warnedMultisample = false;

    ~Gpu() {
        scene.reset();
        for (GlTarget* t : {&output, &sceneTarget, &multisampled, &band, &history}) t->Release();
    }
};

namespace {

bool LoadFonts(const RendererOptions& o, std::unique_ptr<Font>* regular, std::unique_ptr<Font>* bold,
               std::string* error) {
    *regular = Font::Load(o.fontPath, error);
    if (!*regular) return false;
    *bold = Font::Load(o.boldFontPath, error);
    return *bold != nullptr;
}

// How many bands of rows keep a multisampled buffer (colour and depth, 4 bytes a sample each)
// within the budget; a band keeps at least 16 rows.
int MultisampleBands(int width, int height, int samples, size_t budget) {
    double bytes = static_cast<double>(width) * height * samples * 8.0;
    int bands = budget > 0 ? static_cast<int>(std::ceil(bytes / static_cast<double>(budget))) : 1;
    return std::clamp(bands, 1, std::max(1, height / 16));
}

}  // namespace

Renderer::Renderer() = default;

namespace {
// Mesa's llvmpipe and softpipe, SwiftShader and the like: the frame is drawn by the CPU.
bool SoftwareRasteriser(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (glRenderer.find(name) != std::string::npos) return true;
    return false;
}

size_t ResolveBudget(size_t budget, const Window* window) {
    if (budget != RendererOptions::kAutoMultisampleBudget) return budget;
    return window && SoftwareRasteriser(window->glRenderer()) ? RendererOptions::kSoftwareMultisampleBudget : 0;
}
}  // namespace

Renderer::Renderer(Window* window, const RendererOptions& options)
    : window_(window), multisampleBudget_(ResolveBudget(options.multisampleBudget, window)) {
    std::unique_ptr<Font> regular, bold;
    if (options.loadFonts && !LoadFonts(options, &regular, &bold, &error_)) return;
    if (!window || window->api() == GlApi::None) return;  // the null backend
    window->MakeCurrent();
    auto gpu = std::make_unique<Gpu>(window->api() == GlApi::Es30);
    if (!gpu->device.Init(&error_)) return;
    gpu->regular = std::move(regular);
    gpu->bold = std::move(bold);
    gpu->atlas = std::make_unique<UiAtlas>(1024, 2048);
    TextFonts fonts{gpu->regular.get(), gpu->bold.get()};
    gpu->scene = std::make_unique<SceneRenderer>(gpu->device, *gpu->atlas, fonts);
    gpu->ui = std::make_unique<UiGeometry>(*gpu->atlas, fonts);
    gpu->multisampleBudget = multisampleBudget_;
    if (!window->headless()) {
        GLint frameSamples = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetIntegerv(GL_SAMPLES, &frameSamples);
        gpu->frameMultisampled = frameSamples > 0;
    }
    gpu_ = std::move(gpu);
}

Renderer::~Renderer() {
    if (gpu_ && window_) window_->MakeCurrent();
    gpu_.reset();
}

void Renderer::SetMultisampleBudget(size_t bytes) {
    multisampleBudget_ = bytes;
    if (gpu_) gpu_->multisampleBudget = bytes;
}

Renderer* Renderer::Current() {
    World* w = World::Current();
    return w ? w->GetSubsystem<Renderer>() : nullptr;
}

bool Renderer::hasGpu() const {
    return gpu_ != nullptr;
}

int Renderer::width() const {
    if (!window_) return Screen::width();
    return window_->headless() ? window_->width() : window_->drawableWidth();
}

int Renderer::height() const {
    if (!window_) return Screen::height();
    return window_->headless() ? window_->height() : window_->drawableHeight();
}

void Renderer::OnSceneUnloading(Scene&) {
    RenderSettings::Reset();
}

void Renderer::Render() {
    DrawFrame();
    if (gpu_ && window_ && !window_->headless() && presentOnRender) window_->Swap();
}

void Renderer::DrawFrame() {
    stats_ = RenderStats();
    int w = std::max(1, width()), h = std::max(1, height());
    Screen::SetSize(w, h);
    if (world && world->GetSubsystem<EventSystem>()) {
        Vector2 s = Canvas::ScreenSize();
        if (static_cast<int>(s.x) != w || static_cast<int>(s.y) != h) Canvas::SetScreenSize(w, h);
    }
    std::vector<Camera*> cams;
    RenderRegistry<Camera>::ForEach(world, [&](Camera* c) {
        if (c->isActiveAndEnabled()) cams.push_back(c);
    });
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    stats_.cameras = static_cast<int>(cams.size());
    if (!gpu_) return;

    window_->MakeCurrent();
    Gpu& g = *gpu_;
    GlDevice& dev = g.device;
    dev.BeginFrame();
    const QualityLevel& q = QualitySettings::current();
    g.scene->BeginFrame(world);

    std::vector<Camera*> screen;
    for (Camera* c : cams)
        if (!c->targetTexture) screen.push_back(c);
    Camera* focus = Camera::main();
    if (!focus || focus->targetTexture || !focus->isActiveAndEnabled())
        focus = screen.empty() ? nullptr : screen.back();
    g.scene->RenderShadows(focus, q);

    // Cameras with a target texture first, so screen cameras (and the UI) can show their pictures.
    for (Camera* c : cams) {
        if (!c->targetTexture) continue;
        GlTexture* gt = dev.PrepareRenderTexture(*c->targetTexture);
        if (!gt) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, gt->fbo);
        int tw = c->targetTexture->width(), th = c->targetTexture->height();
        g.scene->DrawCamera(*c, static_cast<int>(c->rect.x * tw), static_cast<int>(c->rect.y * th),
                            c->pixelWidth(), c->pixelHeight(), q);
    }

    // The screen effects decide where the cameras draw: straight into the frame, or into a scene
    // picture (at the resolution scale) that goes on to the frame, through the motion-blur trail.
    float blur = 0.0f;
    for (Camera* c : screen)
        if (auto* mb = c->GetComponent<MotionBlur>(); mb && mb->enabled())
            blur = std::max(blur, mb->blurAmount);
    blur = std::clamp(blur, 0.0f, 0.92f);
    float scale = std::clamp(q.resolutionScale, 0.25f, 1.0f);
    int sw = std::max(1, static_cast<int>(std::lround(w * scale))),
        sh = std::max(1, static_cast<int>(std::lround(h * scale)));
    bool scaled = sw != w || sh != h;

    // Anti-aliasing draws into a multisampled buffer. One that would pass the budget is drawn in
    // bands of rows, one after the other through a buffer of a band's height: the same picture,
    // a fraction of the memory, at the price of sending the geometry of each band again.
    int samples = dev.SamplesFor(q.msaa);
    int bands = 1, bandH = sh;
    if (samples > 0) {
        bands = MultisampleBands(sw, sh, samples, g.multisampleBudget);
        bandH = (sh + bands - 1) / bands;
    }
    bool trail = blur > 0.001f && g.history.Ensure(sw, sh, 0, false);
    // Resolved rows reach their place by a blit when they can; a band that must be blended into
    // the trail, or moved into a multisampled frame, goes through a single-sampled band first.
    bool toFrame = !scaled && !trail;
    bool viaBand = samples > 0 && (bands > 1 || trail || (toFrame && g.frameMultisampled));
    if (samples > 0 && (!g.multisampled.Ensure(sw, bandH, samples, true) ||
                        (viaBand && !g.band.Ensure(sw, bandH, 0, false)))) {
        if (!g.warnedMultisample)
            Log::Warning("Anti-aliasing is off: its multisampled buffer cannot be created here.");
        g.warnedMultisample = true;
        samples = 0;
    }
    if (samples == 0) {
        bands = 1, bandH = sh, viaBand = false;
        g.multisampled.Release();
    }
    if (!viaBand) g.band.Release();
    if (!trail) {
        g.history.Release();
        g.historyValid = false;
    }
    bool direct = samples == 0 && toFrame;
    // The scene picture: what the cameras draw into when not multisampled, else what the bands
    // resolve into when it is scaled to the frame afterwards.
    bool needScene = !direct && (samples == 0 || (scaled && !trail));
    if (!needScene || !g.sceneTarget.Ensure(sw, sh, 0, samples == 0)) {
        g.sceneTarget.Release();
        if (needScene) {
            // No scene picture: draw straight into the frame, without the effects.
            direct = true, toFrame = true, trail = scaled = viaBand = false;
            samples = 0, bands = 1, sw = w, sh = h, bandH = h;
            g.multisampled.Release();
            g.band.Release();
            g.history.Release();
            g.historyValid = false;
        }
    }

    GLuint outFbo = 0;
    if (window_->headless()) {
        // A depth buffer only when the cameras draw straight into the frame.
        if (!g.output.Ensure(w, h, 0, direct)) {
            if (!g.warnedTarget) Log::Error("The offscreen frame of ", w, "x", h, " cannot be created.");
            g.warnedTarget = true;
            return;
        }
        outFbo = g.output.fbo;
    }

    // Draws a texture over a block of a framebuffer, keeping `keep` of what was there.
    auto drawOver = [&](GLuint fbo, GLuint tex, int x, int y, int tw, int th, float keep) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(x, y, tw, th);
        dev.SetDepth(false, false);
        dev.SetCull(false);
        if (keep > 0.0f) {
            dev.SetBlend(BlendMode::Trail);
            dev.SetTrailShare(keep);
        } else {
            dev.SetBlend(BlendMode::Off);
        }
        dev.Use(dev.blit);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        dev.DrawFullscreenTriangle();
        dev.SetBlend(BlendMode::Off);
    };
    float keep = trail && g.historyValid ? blur : 0.0f;
    GLuint destFbo = trail ? g.history.fbo : (scaled ? g.sceneTarget.fbo : outFbo);

    for (int b = 0; b < bands; ++b) {
        int y0 = b * bandH, rows = std::min(bandH, sh - y0);
        GLuint drawInto = samples > 0 ? g.multisampled.fbo : direct ? outFbo : g.sceneTarget.fbo;
        glBindFramebuffer(GL_FRAMEBUFFER, drawInto);
        if (screen.empty()) {
            glViewport(0, 0, sw, samples > 0 ? bandH : sh);
            glClearColor(0, 0, 0, 1);
            dev.SetDepth(true, true);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        for (Camera* c : screen) {
            int vx = static_cast<int>(c->rect.x * sw), vy = static_cast<int>(c->rect.y * sh);
            int vw = std::max(1, static_cast<int>(c->rect.width * sw + 0.5f)),
                vh = std::max(1, static_cast<int>(c->rect.height * sh + 0.5f));
            ViewBand vb;
            if (samples > 0) {
                int r0 = std::max(0, y0 - vy), r1 = std::min(vh, y0 + rows - vy);
                if (r0 >= r1) continue;
                vb.ndcY0 = 2.0f * static_cast<float>(r0) / static_cast<float>(vh) - 1.0f;
                vb.ndcY1 = 2.0f * static_cast<float>(r1) / static_cast<float>(vh) - 1.0f;
                vb.first = r0 == std::max(0, -vy);
                vy -= y0;  // the band's rows are the buffer's rows
            }
            g.scene->DrawCamera(*c, vx, vy, vw, vh, q, vb);
        }
        if (samples == 0) break;
        // Resolve the band's rows and put them in place (blits obey the scissor: none).
        glDisable(GL_SCISSOR_TEST);
        dev.SetDepth(false, false);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.multisampled.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, viaBand ? g.band.fbo : destFbo);
        glBlitFramebuffer(0, 0, sw, rows, 0, 0, sw, rows, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (!viaBand) continue;
        if (trail || (toFrame && g.frameMultisampled)) {
            // The band texture's rows past the picture's top fall outside the target.
            drawOver(destFbo, g.band.color, 0, y0, sw, bandH, keep);
        } else {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, g.band.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destFbo);
            glBlitFramebuffer(0, 0, sw, rows, 0, y0, sw, y0 + rows, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    stats_.multisampleBands = samples > 0 ? bands : 0;

    if (trail && samples == 0) drawOver(g.history.fbo, g.sceneTarget.color, 0, 0, sw, sh, keep);
    if (trail) g.historyValid = true;
    GLuint picture = trail ? g.history.color : needScene ? g.sceneTarget.color : 0;
    if (picture) drawOver(outFbo, picture, 0, 0, w, h, 0.0f);

    glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
    glViewport(0, 0, w, h);
    int before = dev.drawCalls;
    if (drawUi && world) {
        g.ui->Build(*world);
        if (g.ui->atlasOverflow()) {
            // Grow the atlas, or start it afresh with only what this frame needs.
            if (!g.atlas->Grow()) g.atlas->Reset();
            g.ui->Build(*world);
        }
        g.atlas->Commit();
        if (!g.ui->vertices().empty()) {
            dev.SetDepth(false, false);
            dev.SetBlend(BlendMode::Alpha);
            dev.SetCull(false);
            dev.Use(dev.ui);
            Matrix4x4 proj =
                Matrix4x4::Ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f);
            glUniformMatrix4fv(dev.ui.Loc("u_proj"), 1, GL_FALSE, proj.data());
            glUniform4f(dev.ui.Loc("u_texST"), 1.0f, 1.0f, 0.0f, 0.0f);
            dev.UploadStream(g.ui->vertices(), g.ui->indices());
            for (const UiBatch& b : g.ui->batches()) {
                if (b.indexCount == 0) continue;
                dev.BindTexture(b.texture ? b.texture : g.atlas->texture().get(), 0);
                if (b.clipped) {
                    glEnable(GL_SCISSOR_TEST);
                    glScissor(static_cast<int>(std::floor(b.clip.x)), static_cast<int>(std::floor(b.clip.y)),
                              static_cast<int>(std::ceil(b.clip.width)),
                              static_cast<int>(std::ceil(b.clip.height)));
                } else {
                    glDisable(GL_SCISSOR_TEST);
                }
                dev.DrawUploadedStream(b.firstIndex, b.indexCount);
            }
            glDisable(GL_SCISSOR_TEST);
        }
        stats_.uiQuads = g.ui->quadCount();
    }
    stats_.uiDrawCalls = dev.drawCalls - before;
    if (overlayHook) overlayHook();
    glBindVertexArray(0);
    stats_.drawCalls = dev.drawCalls;
    stats_.triangles = dev.triangles;
    stats_.meshDraws = g.scene->meshDraws;
    stats_.particles = g.scene->particleCount;
    stats_.shadows = g.scene->shadowsDrawn;
}

void Renderer::WaitForGpu() {
    if (!gpu_) return;
    window_->MakeCurrent();
    glFinish();
}

namespace {

std::vector<Color32> ReadBound(int w, int h) {
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom-up; images are read top-down.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(px.begin() + static_cast<long>(y) * w, px.begin() + static_cast<long>(y + 1) * w,
                         px.begin() + static_cast<long>(h - 1 - y) * w);
    return px;
}

}  // namespace

std::vector<Color32> Renderer::ReadPixels() {
    if (!gpu_) return {};
    window_->MakeCurrent();
    int w = std::max(1, width()), h = std::max(1, height());
    GLuint fbo = window_->headless() ? gpu_->output.fbo : 0;
    if (window_->headless() && !fbo) return {};
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    return ReadBound(w, h);
}

std::vector<Color32> Renderer::ReadPixels(RenderTexture& texture) {
    if (!gpu_) return {};
    window_->MakeCurrent();
    GlTexture* gt = gpu_->device.PrepareRenderTexture(texture);
    if (!gt) return {};
    glBindFramebuffer(GL_FRAMEBUFFER, gt->fbo);
    auto px = ReadBound(texture.width(), texture.height());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return px;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* error) {
    if (!gpu_) {
        if (error)
            *error = "A screenshot needs a GPU, and this run has none (no window or no OpenGL context).";
        return false;
    }
    DrawFrame();
    std::vector<Color32> px = ReadPixels();
    int w = std::max(1, width()), h = std::max(1, height());
    for (Color32& c : px) c.a = 255;
    if (px.empty() || !stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        if (error) *error = "The screenshot could not be written to " + path + ".";
        return false;
    }
    return true;
}

}  // namespace kv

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
    GlTarget output;  // the frame of a headless window
    GlTarget sceneTarget;
    GlTarget history[2];
    int historyIndex = 0;
    bool historyValid = false;
    bool warnedTarget = false;

    ~Gpu() {
        scene.reset();
        output.Release();
        sceneTarget.Release();
        history[0].Release();
        history[1].Release();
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

}  // namespace

Renderer::Renderer() = default;

Renderer::Renderer(Window* window, const RendererOptions& options) : window_(window) {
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
    gpu_ = std::move(gpu);
}

Renderer::~Renderer() {
    if (gpu_ && window_) window_->MakeCurrent();
    gpu_.reset();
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
    GLuint outFbo = 0;
    if (window_->headless()) {
        if (!g.output.Ensure(w, h, 0, true)) {
            if (!g.warnedTarget) Log::Error("The offscreen frame of ", w, "x", h, " cannot be created.");
            g.warnedTarget = true;
            return;
        }
        outFbo = g.output.fbo;
    }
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

    float blur = 0.0f;
    for (Camera* c : screen)
        if (auto* mb = c->GetComponent<MotionBlur>(); mb && mb->enabled())
            blur = std::max(blur, mb->blurAmount);
    blur = std::clamp(blur, 0.0f, 0.92f);
    float scale = std::clamp(q.resolutionScale, 0.25f, 1.0f);
    int samples = std::min(q.msaa, dev.maxSamples());
    int sw = std::max(1, static_cast<int>(std::lround(w * scale))),
        sh = std::max(1, static_cast<int>(std::lround(h * scale)));
    bool useScene = scale < 0.999f || samples > 0 || blur > 0.001f;
    if (useScene && !g.sceneTarget.Ensure(sw, sh, samples, true)) {
        useScene = samples > 0 ? g.sceneTarget.Ensure(sw, sh, 0, true) : false;
    }
    if (!useScene) sw = w, sh = h;
    glBindFramebuffer(GL_FRAMEBUFFER, useScene ? g.sceneTarget.drawFbo() : outFbo);
    if (screen.empty()) {
        glViewport(0, 0, sw, sh);
        glClearColor(0, 0, 0, 1);
        dev.SetDepth(true, true);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : screen) {
        int vx = static_cast<int>(c->rect.x * sw), vy = static_cast<int>(c->rect.y * sh);
        int vw = std::max(1, static_cast<int>(c->rect.width * sw + 0.5f)),
            vh = std::max(1, static_cast<int>(c->rect.height * sh + 0.5f));
        g.scene->DrawCamera(*c, vx, vy, vw, vh, q);
    }

    if (useScene) {
        g.sceneTarget.Resolve();
        GLuint src = g.sceneTarget.color;
        dev.SetDepth(false, false);
        dev.SetBlend(BlendMode::Off);
        dev.SetCull(false);
        if (blur > 0.001f && g.history[0].Ensure(sw, sh, 0, false) && g.history[1].Ensure(sw, sh, 0, false)) {
            int cur = g.historyIndex, next = 1 - cur;
            glViewport(0, 0, sw, sh);
            if (!g.historyValid) {
                glBindFramebuffer(GL_FRAMEBUFFER, g.history[cur].fbo);
                dev.Use(dev.blit);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, src);
                dev.DrawFullscreenTriangle();
                g.historyValid = true;
            }
            glBindFramebuffer(GL_FRAMEBUFFER, g.history[next].fbo);
            dev.Use(dev.blur);
            glUniform1f(dev.blur.Loc("u_amount"), blur);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, g.history[cur].color);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, src);
            dev.DrawFullscreenTriangle();
            g.historyIndex = next;
            src = g.history[next].color;
        } else {
            g.historyValid = false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
        glViewport(0, 0, w, h);
        dev.Use(dev.blit);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, src);
        dev.DrawFullscreenTriangle();
    } else {
        g.historyValid = false;
    }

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

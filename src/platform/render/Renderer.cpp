/*
 * Draws a world's frame in steps that follow a FramePlan. PlanFrame picks the intermediate targets
 * from the frame's size, sample count, memory budget and blur; PrepareTargets creates them and
 * plans again if one fails, so the later steps need no fallbacks of their own. The GL objects live
 * in Gpu, and a null gpu_ is how the methods recognise the null backend. The motion-blur trail
 * carries over from one frame to the next, which is why its validity is tracked.
 */
#include "platform/render/Renderer.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/FramePlan.h"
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

// Members are destroyed in reverse order, so device, declared first, outlives the fonts, atlas,
// scene and UI geometry. Both construction and destruction need the window's GL context to be
// current.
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
    // False until a whole picture has been put into history. TrailKeep then returns 0, so the
    // first picture replaces the undefined contents instead of blending with them.
    bool historyValid = false;
    bool frameMultisampled = false;  // the window's own framebuffer (no blits into it)
    size_t multisampleBudget = 0;
    // The failing targets are tried again each frame; these flags keep the log to one message of
    // each kind.
    bool warnedTarget = false;
    bool warnedMultisample = false;

    ~Gpu() {
        scene.reset();
        for (GlTarget* t : {&output, &sceneTarget, &multisampled, &band, &history}) t->Release();
    }

    void DrawTextureCameras(const std::vector<Camera*>& cams, const QualityLevel& q);
    FramePlan PrepareTargets(FrameInputs in);
    bool EnsureMultisampleTargets(const FramePlan& plan);
    void ReleaseUnused(const FramePlan& plan);
    bool EnsureOutput(const FramePlan& plan, Window& window, int w, int h, GLuint* outFbo);
    void DrawScreenCameras(const FramePlan& plan, const std::vector<Camera*>& screen, const QualityLevel& q,
                           GLuint outFbo);
    void DrawBand(const FramePlan& plan, int band, const std::vector<Camera*>& screen, const QualityLevel& q,
                  GLuint outFbo);
    void PlaceBand(const FramePlan& plan, int band, GLuint destFbo);
    void ShowPicture(const FramePlan& plan, GLuint outFbo, int w, int h);
    GLuint DestinationFbo(const FramePlan& plan, GLuint outFbo) const;
    // The share of the old picture to keep. With 0, DrawOver turns blending off and simply
    // overwrites.
    float TrailKeep(const FramePlan& plan) const {
        return plan.trail && historyValid ? plan.trailShare : 0.0f;
    }
    void DrawUi(World& world, int w, int h, RenderStats* stats);
};

namespace {

bool LoadFonts(const RendererOptions& o, std::unique_ptr<Font>* regular, std::unique_ptr<Font>* bold,
               std::string* error) {
    *regular = Font::Load(o.fontPath, error);
    if (!*regular) return false;
    *bold = Font::Load(o.boldFontPath, error);
    return *bold != nullptr;
}

// Draws a texture over a block of a framebuffer, keeping `keep` of what was there.
void DrawOver(GlDevice& dev, GLuint fbo, GLuint tex, int x, int y, int tw, int th, float keep) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // The viewport confines the full-screen triangle to the block and stretches the whole texture
    // over it, so the same draw serves both bands and scaled pictures.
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
    // Blending is switched off again so that the trail mode does not carry into the next draw.
    dev.SetBlend(BlendMode::Off);
}

// The strongest motion blur of the screen cameras.
float StrongestBlur(const std::vector<Camera*>& screen) {
    // Starting from 0 means that no enabled MotionBlur, or a negative amount, counts as no blur.
    float blur = 0.0f;
    for (Camera* c : screen)
        if (auto* mb = c->GetComponent<MotionBlur>(); mb && mb->enabled())
            blur = std::max(blur, mb->blurAmount);
    return blur;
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

// An explicit budget, 0 included, passes through unchanged. The automatic one becomes 16 MB (16 <<
// 20 = 16777216 bytes) on a software rasteriser, and 0, meaning no bands, on other drivers or
// without a window.
size_t ResolveBudget(size_t budget, const Window* window) {
    if (budget != RendererOptions::kAutoMultisampleBudget) return budget;
    return window && SoftwareRasteriser(window->glRenderer()) ? RendererOptions::kSoftwareMultisampleBudget
                                                              : 0;
}
}  // namespace

// gpu_ is assigned last, so each early return leaves the renderer as the null backend and no
// half-built Gpu is ever used. What separates a failure from an intended null backend is error_.
Renderer::Renderer(Window* window, const RendererOptions& options)
    : window_(window), multisampleBudget_(ResolveBudget(options.multisampleBudget, window)) {
    std::unique_ptr<Font> regular, bold;
    // Fonts are loaded before the window is looked at, so a font that cannot be loaded ends
    // construction for the null backend too.
    if (options.loadFonts && !LoadFonts(options, &regular, &bold, &error_)) return;
    if (!window || window->api() == GlApi::None) return;  // the null backend
    // The context must be current before the device, atlas and scene are created, as GL calls act
    // on the current context.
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
        // GL_SAMPLES describes the framebuffer bound at the time, hence the bind to 0 first. A
        // headless window draws into output, which is created with 0 samples, so its flag stays
        // false.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetIntegerv(GL_SAMPLES, &frameSamples);
        gpu->frameMultisampled = frameSamples > 0;
    }
    gpu_ = std::move(gpu);
}

Renderer::~Renderer() {
    // GL objects are deleted in the current context, so the window's must be made current before
    // gpu_ goes.
    if (gpu_ && window_) window_->MakeCurrent();
    gpu_.reset();
}

void Renderer::SetMultisampleBudget(size_t bytes) {
    // Stored twice: frames read Gpu's copy, while this one answers multisampleBudget() on the null
    // backend as well.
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
    // Without a window the last Screen size is reported, so DrawFrame hands Screen back its own
    // size.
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

namespace {

std::vector<Camera*> EnabledCamerasByDepth(World* world) {
    std::vector<Camera*> cams;
    RenderRegistry<Camera>::ForEach(world, [&](Camera* c) {
        if (c->isActiveAndEnabled()) cams.push_back(c);
    });
    // Lower depths draw first and end up underneath. The stable sort keeps cameras of equal depth
    // in registry order, so overlapping ones do not change places from frame to frame.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cams;
}

std::vector<Camera*> ScreenCameras(const std::vector<Camera*>& cams) {
    std::vector<Camera*> screen;
    for (Camera* c : cams)
        if (!c->targetTexture) screen.push_back(c);
    return screen;
}

// The camera the shadows follow: the main camera when it draws to the screen, else the last.
Camera* ShadowFocus(const std::vector<Camera*>& screen) {
    Camera* focus = Camera::main();
    // The list is sorted by depth, so back() is the camera drawn last. With no screen camera at
    // all the focus is null.
    if (!focus || focus->targetTexture || !focus->isActiveAndEnabled())
        focus = screen.empty() ? nullptr : screen.back();
    return focus;
}

}  // namespace

// Each camera with a target texture draws into its texture.
void Renderer::Gpu::DrawTextureCameras(const std::vector<Camera*>& cams, const QualityLevel& q) {
    for (Camera* c : cams) {
        if (!c->targetTexture) continue;
        GlTexture* gt = device.PrepareRenderTexture(*c->targetTexture);
        // A texture the device cannot prepare costs that camera its picture; the others still
        // draw.
        if (!gt) continue;
        glBindFramebuffer(GL_FRAMEBUFFER, gt->fbo);
        int tw = c->targetTexture->width(), th = c->targetTexture->height();
        // rect holds fractions of the target: x = 0.5 on a texture 256 wide starts at pixel 128.
        scene->DrawCamera(*c, static_cast<int>(c->rect.x * tw), static_cast<int>(c->rect.y * th),
                          c->pixelWidth(), c->pixelHeight(), q);
    }
}

void Renderer::Render() {
    DrawFrame();
    if (gpu_ && window_ && !window_->headless() && presentOnRender) window_->Swap();
}

void Renderer::DrawFrame() {
    stats_ = RenderStats();
    // A size of 0 is raised to 1 so that targets and viewports keep a valid size.
    int w = std::max(1, width()), h = std::max(1, height());
    Screen::SetSize(w, h);
    if (world && world->GetSubsystem<EventSystem>()) {
        Vector2 s = Canvas::ScreenSize();
        if (static_cast<int>(s.x) != w || static_cast<int>(s.y) != h) Canvas::SetScreenSize(w, h);
    }
    std::vector<Camera*> cams = EnabledCamerasByDepth(world);
    stats_.cameras = static_cast<int>(cams.size());
    // Everything above also runs on the null backend, so the screen and canvas sizes stay right
    // and the cameras are counted.
    if (!gpu_) return;

    window_->MakeCurrent();
    Gpu& g = *gpu_;
    g.device.BeginFrame();
    const QualityLevel& q = QualitySettings::current();
    g.scene->BeginFrame(world);
    std::vector<Camera*> screen = ScreenCameras(cams);
    g.scene->RenderShadows(ShadowFocus(screen), q);
    // Cameras with a target texture first, so screen cameras (and the UI) can show their pictures.
    g.DrawTextureCameras(cams, q);

    FrameInputs in;
    in.width = w, in.height = h;
    in.resolutionScale = q.resolutionScale;
    in.samples = g.device.SamplesFor(q.msaa);
    in.multisampleBudget = g.multisampleBudget;
    // Only screen cameras count here: a MotionBlur on a camera with a target texture does not
    // affect the plan.
    in.blur = StrongestBlur(screen);
    in.frameMultisampled = g.frameMultisampled;
    FramePlan plan = g.PrepareTargets(in);
    // 0 is the window's own framebuffer; EnsureOutput replaces it for a headless window. If that
    // fails the frame ends here, with the draw counts still at 0.
    GLuint outFbo = 0;
    if (!g.EnsureOutput(plan, *window_, w, h, &outFbo)) return;

    g.DrawScreenCameras(plan, screen, q, outFbo);
    stats_.multisampleBands = plan.samples > 0 ? plan.bands : 0;
    g.ShowPicture(plan, outFbo, w, h);

    // The steps before may leave another framebuffer and a band's viewport set. The UI is drawn at
    // the frame's full size even when the scene was scaled down.
    glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
    glViewport(0, 0, w, h);
    // drawCalls keeps counting through the frame, so the UI's share is a difference: 40 before and
    // 46 after gives 6. It is taken before the overlay hook, whose draws are not the UI's.
    int before = g.device.drawCalls;
    if (drawUi && world) g.DrawUi(*world, w, h, &stats_);
    stats_.uiDrawCalls = g.device.drawCalls - before;
    if (overlayHook) overlayHook();
    glBindVertexArray(0);
    stats_.drawCalls = g.device.drawCalls;
    stats_.triangles = g.device.triangles;
    stats_.meshDraws = g.scene->meshDraws;
    stats_.particles = g.scene->particleCount;
    stats_.shadows = g.scene->shadowsDrawn;
}

// Creates the targets the plan needs; one that cannot be created is planned without, and what
// the final plan does not use is released.
FramePlan Renderer::Gpu::PrepareTargets(FrameInputs in) {
    // The inputs are a copy: a flag cleared below holds for the later re-plans of this frame,
    // while the next frame starts from fresh inputs and tries again.
    FramePlan plan = PlanFrame(in);
    if (plan.trail && !history.Ensure(plan.sceneWidth, plan.sceneHeight, 0, false)) {
        in.trailAvailable = false;
        plan = PlanFrame(in);
    }
    if (plan.samples > 0 && !EnsureMultisampleTargets(plan)) {
        if (!warnedMultisample)
            Log::Warning("Anti-aliasing is off: its multisampled buffer cannot be created here.");
        warnedMultisample = true;
        in.multisampleAvailable = false;
        plan = PlanFrame(in);
    }
    // Checked last, since dropping the trail or the anti-aliasing can change whether a scene
    // picture is needed. It gets a depth buffer only without samples, when cameras draw straight
    // into it; otherwise it receives resolved colour, the depth test having been done in the
    // multisampled buffer.
    if (plan.scenePicture && !sceneTarget.Ensure(plan.sceneWidth, plan.sceneHeight, 0, plan.samples == 0)) {
        in.scenePictureAvailable = false;
        plan = PlanFrame(in);
    }
    ReleaseUnused(plan);
    return plan;
}

bool Renderer::Gpu::EnsureMultisampleTargets(const FramePlan& plan) {
    // The buffer is one band tall, not one picture: with 720 scene rows and bandRows of 360 it
    // takes half the memory. The resolve texture needs no depth, as it receives only colour.
    if (!multisampled.Ensure(plan.sceneWidth, plan.bandRows, plan.samples, true)) return false;
    return !plan.viaBand || band.Ensure(plan.sceneWidth, plan.bandRows, 0, false);
}

void Renderer::Gpu::ReleaseUnused(const FramePlan& plan) {
    if (plan.samples == 0) multisampled.Release();
    if (!plan.viaBand) band.Release();
    if (!plan.scenePicture) sceneTarget.Release();
    // Forgetting the history along with its target makes a trail that starts again later begin
    // from a new picture.
    if (!plan.trail) {
        history.Release();
        historyValid = false;
    }
}

// The frame of a headless window (a window's own framebuffer is 0); a depth buffer only when the
// cameras draw straight into it.
bool Renderer::Gpu::EnsureOutput(const FramePlan& plan, Window& window, int w, int h, GLuint* outFbo) {
    *outFbo = 0;
    if (!window.headless()) return true;
    if (!output.Ensure(w, h, 0, plan.direct)) {
        if (!warnedTarget) Log::Error("The offscreen frame of ", w, "x", h, " cannot be created.");
        warnedTarget = true;
        return false;
    }
    *outFbo = output.fbo;
    return true;
}

// Where resolved bands are placed. Unsampled drawing does not use this; DrawBand picks its target
// itself.
GLuint Renderer::Gpu::DestinationFbo(const FramePlan& plan, GLuint outFbo) const {
    switch (plan.destination) {
        case FramePlan::Destination::Trail:
            return history.fbo;
        case FramePlan::Destination::ScenePicture:
            return sceneTarget.fbo;
        case FramePlan::Destination::Frame:
            break;
    }
    return outFbo;
}

// Anti-aliased, the cameras draw band by band into the multisampled buffer, each band resolved
// and put in place before the next; otherwise once, into the frame or the scene picture.
void Renderer::Gpu::DrawScreenCameras(const FramePlan& plan, const std::vector<Camera*>& screen,
                                      const QualityLevel& q, GLuint outFbo) {
    GLuint destFbo = DestinationFbo(plan, outFbo);
    for (int b = 0; b < plan.bands; ++b) {
        DrawBand(plan, b, screen, q, outFbo);
        // Without samples the first pass has already drawn the whole picture.
        if (plan.samples == 0) break;
        PlaceBand(plan, b, destFbo);
    }
}

void Renderer::Gpu::DrawBand(const FramePlan& plan, int b, const std::vector<Camera*>& screen,
                             const QualityLevel& q, GLuint outFbo) {
    int sw = plan.sceneWidth, sh = plan.sceneHeight;
    int y0 = plan.BandFirstRow(b), rows = plan.BandRowCount(b);
    bool multisample = plan.samples > 0;
    glBindFramebuffer(GL_FRAMEBUFFER, multisample   ? multisampled.fbo
                                      : plan.direct ? outFbo
                                                    : sceneTarget.fbo);
    // With no screen camera nothing else would clear the target, and old contents would show
    // through.
    if (screen.empty()) {
        glViewport(0, 0, sw, multisample ? plan.bandRows : sh);
        glClearColor(0, 0, 0, 1);
        // glClear obeys the depth mask, so depth writes must be on before it.
        device.SetDepth(true, true);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : screen) {
        int vx = static_cast<int>(c->rect.x * sw), vy = static_cast<int>(c->rect.y * sh);
        // The origin is cut down and the size rounded to nearest: the right half of 1281 columns
        // starts at 640 (from 640.5) and is 641 wide, which reaches the last column. A tiny rect
        // still gets one pixel.
        int vw = std::max(1, static_cast<int>(c->rect.width * sw + 0.5f)),
            vh = std::max(1, static_cast<int>(c->rect.height * sh + 0.5f));
        ViewBand vb;
        if (multisample) {
            // The camera's rows inside this band, counted from the bottom of its own viewport.
            // Take vy = 180, vh = 360 and a band of 360 rows from y0 = 360: r0 = 180 and r1 = 360,
            // so the NDC range is 0 to 1, the upper half of the view, and vy becomes -180. An
            // empty range means the camera does not reach this band.
            int r0 = std::max(0, y0 - vy), r1 = std::min(vh, y0 + rows - vy);
            if (r0 >= r1) continue;
            vb.ndcY0 = 2.0f * static_cast<float>(r0) / static_cast<float>(vh) - 1.0f;
            vb.ndcY1 = 2.0f * static_cast<float>(r1) / static_cast<float>(vh) - 1.0f;
            // True in the band holding the camera's lowest visible row. That is row 0, or row 100
            // for a viewport starting at vy = -100, below the picture.
            vb.first = r0 == std::max(0, -vy);
            vy -= y0;  // the band's rows are the buffer's rows
        }
        scene->DrawCamera(*c, vx, vy, vw, vh, q, vb);
    }
}

// Resolves the band's rows and puts them in place (blits obey the scissor: none).
void Renderer::Gpu::PlaceBand(const FramePlan& plan, int b, GLuint destFbo) {
    int sw = plan.sceneWidth, y0 = plan.BandFirstRow(b), rows = plan.BandRowCount(b);
    glDisable(GL_SCISSOR_TEST);
    device.SetDepth(false, false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, plan.viaBand ? band.fbo : destFbo);
    // OpenGL ES 3.0 wants equal source and destination rectangles when resolving, so rows land at
    // 0 and not at y0. Resolving straight into the destination therefore suits only a band that
    // starts at row 0; others go through the band texture.
    glBlitFramebuffer(0, 0, sw, rows, 0, 0, sw, rows, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (!plan.viaBand) return;
    // A blit cannot blend, so a band mixed into the trail has to be drawn as a texture. The block
    // is bandRows tall even for a shorter last band, which keeps texture rows and target rows one
    // to one instead of stretching them.
    if (plan.bandDrawnOver) {
        // The band texture's rows past the picture's top fall outside the target.
        DrawOver(device, destFbo, band.color, 0, y0, sw, plan.bandRows, TrailKeep(plan));
        return;
    }
    // The band texture has a single sample, so this blit may move the rows up to y0.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, band.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destFbo);
    glBlitFramebuffer(0, 0, sw, rows, 0, y0, sw, y0 + rows, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Blends an unsampled scene picture into the trail, then puts the scene picture or the trail on
// the frame.
void Renderer::Gpu::ShowPicture(const FramePlan& plan, GLuint outFbo, int w, int h) {
    // Anti-aliased bands were already blended into the history by PlaceBand; doing it here too
    // would count the frame twice.
    if (plan.trail && plan.samples == 0)
        DrawOver(device, history.fbo, sceneTarget.color, 0, 0, plan.sceneWidth, plan.sceneHeight,
                 TrailKeep(plan));
    // Set after the last band because TrailKeep is read for each one: set earlier, the later bands
    // of the first frame would blend with undefined rows.
    if (plan.trail) historyValid = true;
    // A keep of 0 replaces the frame's contents, and the viewport of w by h scales the picture
    // from scene size to frame size.
    if (plan.pictureOnFrame)
        DrawOver(device, outFbo, plan.trail ? history.color : sceneTarget.color, 0, 0, w, h, 0.0f);
}

void Renderer::Gpu::DrawUi(World& world, int w, int h, RenderStats* stats) {
    ui->Build(world);
    if (ui->atlasOverflow()) {
        // Grow the atlas, or start it afresh with only what this frame needs.
        if (!atlas->Grow()) atlas->Reset();
        // Quads from the first build no longer match an atlas that was grown or reset, so the
        // whole UI is built again, once per frame at most.
        ui->Build(world);
    }
    // Must follow the last Build, which is what decides the atlas contents this frame draws with.
    atlas->Commit();
    stats->uiQuads = ui->quadCount();
    if (ui->vertices().empty()) return;
    device.SetDepth(false, false);
    device.SetBlend(BlendMode::Alpha);
    device.SetCull(false);
    device.Use(device.ui);
    // One unit is one pixel with the origin at the bottom left, the same convention as glScissor,
    // so clip rectangles need no flip.
    Matrix4x4 proj = Matrix4x4::Ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f);
    glUniformMatrix4fv(device.ui.Loc("u_proj"), 1, GL_FALSE, proj.data());
    glUniform4f(device.ui.Loc("u_texST"), 1.0f, 1.0f, 0.0f, 0.0f);
    device.UploadStream(ui->vertices(), ui->indices());
    for (const UiBatch& b : ui->batches()) {
        if (b.indexCount == 0) continue;
        // A batch without a texture of its own draws from the shared atlas.
        device.BindTexture(b.texture ? b.texture : atlas->texture().get(), 0);
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<int>(std::floor(b.clip.x)), static_cast<int>(std::floor(b.clip.y)),
                      static_cast<int>(std::ceil(b.clip.width)), static_cast<int>(std::ceil(b.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        device.DrawUploadedStream(b.firstIndex, b.indexCount);
    }
    // The scissor also limits clears and blits, so leaving it on would crop the next drawing.
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::WaitForGpu() {
    if (!gpu_) return;
    window_->MakeCurrent();
    glFinish();
}

namespace {

std::vector<Color32> ReadBound(int w, int h) {
    std::vector<Color32> px(static_cast<size_t>(w) * h);
    // Rows of 4-byte pixels satisfy GL's default pack alignment of 4 at any width, so the data
    // arrives without padding.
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
    // No offscreen frame exists, for instance before the first one is drawn. Framebuffer 0 is not
    // where a headless window's picture lives, so nothing is read.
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
    // DrawFrame rather than Render, so that no buffer swap comes between drawing the picture and
    // reading it back.
    DrawFrame();
    std::vector<Color32> px = ReadPixels();
    int w = std::max(1, width()), h = std::max(1, height());
    // Blending can leave partial alpha in the frame, which would make the PNG see-through.
    for (Color32& c : px) c.a = 255;
    // An empty read, as when the offscreen frame could not be created, is caught before px.data()
    // is used. The last argument is the row length in bytes, 4 per pixel.
    if (px.empty() || !stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        if (error) *error = "The screenshot could not be written to " + path + ".";
        return false;
    }
    return true;
}

}  // namespace kv

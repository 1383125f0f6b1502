/*
 * Turns the live components of a world into GL draw calls, in three steps that build on each
 * other: BeginFrame, then RenderShadows, then DrawCamera for each camera or band. BeginFrame fills
 * lists of copied matrices, bounds and raw pointers which the later steps only read, so the
 * objects must stay alive until the last camera is drawn. RenderShadows fills a depth texture and
 * leaves its matrix and strength in members that SetCameraUniforms hands to the lit program.
 * DrawCamera culls the lists, sorts the survivors and issues the draws. Particles and texts share
 * stream_ and streamIdx_ as scratch buffers, so each clears them first.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/TextMesh.h"

namespace kv {

namespace {

// Upper 3x3 of the inverse transpose, column-major, for normals under non-uniform scale.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
    float a = m(0, 0), b = m(0, 1), c = m(0, 2);
    float d = m(1, 0), e = m(1, 1), f = m(1, 2);
    float g = m(2, 0), h = m(2, 1), i = m(2, 2);
    // Signed cofactors, row by row: A, B, C belong to the first row of m. For a scale of (2, 1, 1)
    // they give A = 1, E = 2, I = 2 and a determinant of 2, so the result is diag(0.5, 1, 1).
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    // A flattened matrix has no inverse, so its normals become zero instead of infinite or NaN.
    // The determinant shrinks with the cube of a uniform scale: a scale of 0.0001 already sits at
    // this limit.
    float k = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // The inverse transpose is the cofactor matrix over the determinant; stored by columns.
    const float n[9] = {A, D, G, B, E, H, C, F, I};
    for (int j = 0; j < 9; ++j) out[j] = n[j] * k;
}

struct Frustum {
    Vector4 planes[6];
    // The view's clip volume, narrowed to -1 <= y0 <= y <= y1 <= 1 (a band of rows).
    explicit Frustum(const Matrix4x4& vp, float y0 = -1.0f, float y1 = 1.0f) {
        Vector4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
        // Each plane is a clip inequality written as a combination of matrix rows, positive
        // inside: y >= y0 * w becomes r1 - r3 * y0 >= 0. With the default y0 = -1 that is the
        // usual r3 + r1; with y0 = 0 only the upper half of the view remains.
        Vector4 p[6] = {r3 + r0, r3 - r0, r1 - r3 * y0, r3 * y1 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) {
            // Dividing by the length of the normal turns the plane value into a distance in world
            // units, which Sphere needs to compare it with a radius. A plane without a normal is
            // kept as it is to avoid dividing by zero.
            float len = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y + p[i].z * p[i].z);
            planes[i] = len > 0.0f ? p[i] / len : p[i];
        }
    }
    // Rejects a sphere only when it lies wholly behind a single plane. One near a corner can pass
    // although it is outside, which costs a needless draw but never loses a visible object.
    bool Sphere(const Vector3& c, float r) const {
        for (const Vector4& p : planes)
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
        return true;
    }
};

// Fallback sprite for particle systems without a texture. It is built on the first call and the
// static pointer then keeps it, so later calls share one texture.
std::shared_ptr<Texture2D> SoftDot() {
    static std::shared_ptr<Texture2D> dot = [] {
        const int n = 64;
        auto t = std::make_shared<Texture2D>(n, n, true);
        t->name = "particle dot";
        t->wrapMode = TextureWrapMode::Clamp;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples at pixel centres to keep the dot symmetric: x = 0 gives -0.984375 and x
                // = 63 gives 0.984375.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float a = Mathf::SmoothStep(1.0f, 0.0f, std::sqrt(dx * dx + dy * dy));
                t->SetPixel(x, y, Color(1, 1, 1, a * a));
            }
        return t;
    }();
    return dot;
}

Vector3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

void Uniform3(GlProgram& p, const char* n, const Vector3& v) {
    glUniform3f(p.Loc(n), v.x, v.y, v.z);
}

}  // namespace

// The device and the atlas are held by reference and must outlive the renderer; the fonts are
// copied. No GL object is made here, as the shadow map is created on first need.
SceneRenderer::SceneRenderer(GlDevice& device, UiAtlas& atlas, TextFonts fonts)
    : dev_(device), atlas_(atlas), fonts_(fonts) {}

// Deletes GL objects, so the context that owns them must still be current.
SceneRenderer::~SceneRenderer() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
}

// ---------------------------------------------------------------- gathering

void SceneRenderer::BeginFrame(World* world) {
    // Must run before the other two public draw calls of the frame. It leaves shadowStrength_
    // alone: RenderShadows is what clears that, even when it then draws no shadows.
    world_ = world;
    frameTime_ = Time::realtimeSinceStartup();
    meshDraws = 0;
    particleCount = 0;
    shadowsDrawn = false;
    Gather(world);
}

// Rebuilds every list from scratch. The vectors are cleared rather than replaced, so their storage
// is reused from frame to frame.
void SceneRenderer::Gather(World* world) {
    drawables_.clear();
    RenderRegistry<MeshRenderer>::ForEach(world, [&](MeshRenderer* r) {
        if (!r->isActiveAndEnabled() || !r->sharedMesh() || r->sharedMaterials().empty()) return;
        // A mesh without a GPU copy is left out here, which is why the draw loops use
        // Drawable::gpu without a null check.
        const GlMesh* gm = dev_.Prepare(*r->sharedMesh());
        if (!gm) return;
        const Matrix4x4& m = r->transform()->localToWorldMatrix();
        Bounds b = TransformBounds(r->sharedMesh()->bounds(), m);
        // The radius is half the diagonal of the world-space box, so the sphere encloses the whole
        // box: extents of (1, 2, 2) give 3. Masking the layer with 31 keeps the shift within the
        // 32 bits of the culling mask.
        drawables_.push_back(
            {r, gm, m, b.center, b.extents.magnitude(), 1u << (r->gameObject()->layer & 31)});
    });
    particles_.clear();
    RenderRegistry<ParticleSystem>::ForEach(world, [&](ParticleSystem* p) {
        if (p->isActiveAndEnabled() && p->particleCount() > 0) particles_.push_back(p);
    });
    texts_.clear();
    // Texts are found by walking the components of each active object, unlike the registries used
    // above. The walk is skipped when no regular font exists, since nothing could be laid out.
    if (world && fonts_.regular) {
        world->ForEachObject([&](GameObject* go) {
            if (!go->activeInHierarchy()) return;
            for (auto& c : go->components())
                if (auto* t = dynamic_cast<TextMesh*>(c.get()); t && t->enabled()) texts_.push_back(t);
        });
    }
    // Lights: the brightest directional light is the sun.
    hasSun_ = false;
    // sun_ is cleared but toSun_ is not: with no sun this frame, it keeps its last direction,
    // which the sky and the lit program still read.
    sun_ = nullptr;
    points_.clear();
    float best = -1.0f;
    RenderRegistry<Light>::ForEach(world, [&](Light* l) {
        if (!l->isActiveAndEnabled()) return;
        if (l->type == LightType::Point) {
            points_.push_back({l->transform()->position(), l->range, l->color * l->intensity});
            return;
        }
        // Every light that is not a point light competes here. The strict comparison keeps the
        // first of two equals, and the start value of -1 lets even a light of zero intensity
        // become the sun. An intensity of 0.5 on white (0.5) beats 1.0 on a colour whose largest
        // channel is 0.4.
        float power = l->intensity * l->color.maxColorComponent();
        if (power <= best) return;
        best = power;
        sun_ = l;
        hasSun_ = true;
        toSun_ = -l->transform()->forward();
        sunColor_ = l->color * l->intensity;
    });
}

// ---------------------------------------------------------------- shadows

bool SceneRenderer::EnsureShadowMap(int size) {
    // The map is kept across frames and rebuilt only when the quality level asks for another size.
    if (shadowTex_ && shadowSize_ == size) return true;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowSize_ = size;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // 16 bits are plenty for the sun's orthographic depth (a few millimetres over the covered
    // range, linear, under the polygon offset) and take half the memory of 24 (stored in 32).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of comparing a reference depth with the stored one instead
    // of the depth itself; it passes when the reference is less than or equal.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has a depth attachment only, so colour output and reads are switched off.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // On failure the names go back to zero, so the destructor has nothing to delete and the next
    // call tries again.
    if (!ok) {
        glDeleteFramebuffers(1, &shadowFbo_);
        glDeleteTextures(1, &shadowTex_);
        shadowFbo_ = shadowTex_ = 0;
        shadowSize_ = 0;
    }
    return ok;
}

void SceneRenderer::RenderShadows(const Camera* focus, const QualityLevel& q) {
    // Cleared first so that every early return below leaves shadows switched off for the cameras
    // that follow.
    shadowStrength_ = 0.0f;
    if (!q.shadows || !focus || !sun_ || sun_->shadows == LightShadows::None || sun_->shadowStrength <= 0.0f)
        return;
    if (!EnsureShadowMap(q.shadowMapSize)) return;
    const Transform* ct = focus->transform();
    // The covered square sits mostly ahead of the camera. For a shadow distance of 50 the radius
    // is 30 and the centre lies 22.5 ahead, so with the view at right angles to the sun it reaches
    // from 7.5 behind the camera to 52.5 in front.
    float radius = q.shadowDistance * 0.6f;
    Vector3 center = ct->position() + ct->forward() * (q.shadowDistance * 0.45f);
    // Within about 11 degrees of vertical the sun's direction is nearly parallel to world up,
    // which would leave LookAt without a usable sideways axis, so another up vector takes over.
    Vector3 up = std::fabs(toSun_.y) > 0.98f ? Vector3::forward : Vector3::up;
    Matrix4x4 view = Matrix4x4::LookAt(center + toSun_ * (radius * 3.0f), center, up);
    // Keep the map's texel grid fixed in the world so shadow edges do not crawl as the camera moves.
    float texel = 2.0f * radius / static_cast<float>(shadowSize_);
    Vector3 cv = view.MultiplyPoint3x4(center);
    Vector3 snap(std::round(cv.x / texel) * texel - cv.x, std::round(cv.y / texel) * texel - cv.y, 0.0f);
    view = Matrix4x4::Translate(snap) * view;
    // The light's eye is three radii from the centre and the far plane six, so casters up to about
    // three radii towards the sun, outside the lit area itself, still reach the map.
    Matrix4x4 proj = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.1f, radius * 6.0f);
    Matrix4x4 lightVP = proj * view;
    // Maps clip space from -1..1 to 0..1 (-1 becomes 0, 0 becomes 0.5), for depth as well as for x
    // and y. The result takes a world position straight to a texture coordinate and a reference
    // depth.
    Matrix4x4 bias = Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    shadowMatrix_ = bias * lightVP;
    shadowTexel_ = 1.0f / static_cast<float>(shadowSize_);
    // Soft edges need the consent of both the quality level and the light.
    softShadows_ = q.softShadows && sun_->shadows == LightShadows::Soft;
    shadowStrength_ = std::clamp(sun_->shadowStrength, 0.0f, 1.0f);

    GLint prevFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    // Depth writes go on and the scissor goes off before the clear, because glClear obeys both and
    // would otherwise leave old depths behind. With culling off, both sides of a surface cast a
    // shadow.
    dev_.SetDepth(true, true);
    dev_.SetBlend(BlendMode::Off);
    dev_.SetCull(false);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushes stored depths away from the light, more so on steep slopes, so that lit surfaces do
    // not shadow themselves through rounding. It is switched off after the loop, as it would shift
    // the depths of later passes too.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    dev_.Use(dev_.shadow);
    glUniformMatrix4fv(dev_.shadow.Loc("u_lightViewProj"), 1, GL_FALSE, lightVP.data());
    GLint modelLoc = dev_.shadow.Loc("u_model");
    for (const Drawable& d : drawables_) {
        if (!d.renderer->castShadows) continue;
        // Tests the sphere against the square in light space, sideways only; the near and far
        // planes are left to GL clipping. With a radius of 30, a caster of radius 2 is skipped
        // once its centre is more than 32 from the axis.
        Vector3 lv = view.MultiplyPoint3x4(d.center);
        if (std::fabs(lv.x) > radius + d.radius || std::fabs(lv.y) > radius + d.radius) continue;
        glUniformMatrix4fv(modelLoc, 1, GL_FALSE, d.model.data());
        glBindVertexArray(d.gpu->vao);
        for (size_t s = 0; s < d.gpu->submeshes.size(); ++s) {
            const Material* m = d.renderer->MaterialFor(static_cast<int>(s));
            // Transparent submeshes cast no shadow, while opaque submeshes of the same renderer
            // still do.
            if (!m || m->shader()->isTransparent() || d.gpu->submeshes[s].count == 0) continue;
            d.gpu->DrawRange(d.gpu->submeshes[s]);
            ++dev_.drawCalls;
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
    shadowsDrawn = true;
}

// ---------------------------------------------------------------- cameras

void SceneRenderer::SetCameraUniforms(GlProgram& p, const Matrix4x4& viewProj, const Vector3& camPos,
                                      bool lit) {
    // Uniform values belong to one program, so DrawCamera repeats this for each program it uses.
    // The program must be in use before any value is set, because glUniform calls write to the
    // current one.
    dev_.Use(p);
    glUniformMatrix4fv(p.Loc("u_viewProj"), 1, GL_FALSE, viewProj.data());
    Uniform3(p, "u_cameraPos", camPos);
    float fogMode = 0.0f;
    if (RenderSettings::fog()) {
        switch (RenderSettings::fogMode()) {
            case FogMode::Linear:
                fogMode = 1.0f;
                break;
            case FogMode::Exponential:
                fogMode = 2.0f;
                break;
            case FogMode::ExponentialSquared:
                fogMode = 3.0f;
                break;
        }
    }
    // The first component selects the fog formula: 0 for none, 1 linear, 2 exponential, 3
    // exponential squared. It stays 0 when fog is off, whatever the other values hold.
    glUniform4f(p.Loc("u_fog"), fogMode, RenderSettings::fogDensity(), RenderSettings::fogStartDistance(),
                RenderSettings::fogEndDistance());
    Uniform3(p, "u_fogColor", Rgb(RenderSettings::fogColor()));
    if (!lit) return;
    // Without a sun the light colour is black, so the stale direction sent below adds no light.
    Vector3 sunColor = hasSun_ ? Rgb(sunColor_) : Vector3::zero;
    Uniform3(p, "u_lightDir", toSun_.normalized());
    Uniform3(p, "u_lightColor", sunColor);
    Uniform3(p, "u_ambientSky", Rgb(RenderSettings::ambientLight()));
    Uniform3(p, "u_ambientGround", Rgb(RenderSettings::ambientGroundColor()));
    glUniformMatrix4fv(p.Loc("u_shadowMatrix"), 1, GL_FALSE, shadowMatrix_.data());
    glUniform4f(p.Loc("u_shadowParams"), shadowStrength_ > 0.0f ? 1.0f : 0.0f, shadowStrength_, shadowTexel_,
                softShadows_ ? 4.0f : 1.0f);
    // The four point lights nearest the camera.
    std::vector<Point> pts = points_;
    // Sorts a copy, as the order depends on the camera. Only distance counts, not range or
    // brightness: of six lights the two farthest are dropped.
    std::sort(pts.begin(), pts.end(), [&](const Point& a, const Point& b) {
        return (a.position - camPos).sqrMagnitude() < (b.position - camPos).sqrMagnitude();
    });
    // Unused slots stay zero, so with fewer than four lights the remaining ones carry no colour
    // and no range.
    float pos[16] = {}, col[12] = {};
    for (size_t i = 0; i < std::min<size_t>(4, pts.size()); ++i) {
        pos[i * 4] = pts[i].position.x, pos[i * 4 + 1] = pts[i].position.y,
                pos[i * 4 + 2] = pts[i].position.z;
        pos[i * 4 + 3] = pts[i].range;
        col[i * 3] = pts[i].color.r, col[i * 3 + 1] = pts[i].color.g, col[i * 3 + 2] = pts[i].color.b;
    }
    glUniform4fv(p.Loc("u_pointPos"), 4, pos);
    glUniform3fv(p.Loc("u_pointColor"), 4, col);
}

void SceneRenderer::DrawCamera(const Camera& cam, int vx, int vy, int vw, int vh, const QualityLevel& q,
                               const ViewBand& band) {
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor, so this confines the clear to the
    // camera's rectangle and spares what other cameras have drawn around it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    dev_.SetDepth(true, true);
    std::shared_ptr<Material> sky = RenderSettings::skybox();
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            if (sky) {
                // Colour needs no clear, since the sky triangle covers the whole viewport. Without
                // a sky material this case falls through to the solid colour.
                glClear(GL_DEPTH_BUFFER_BIT);
                DrawSky(cam);
                break;
            }
            [[fallthrough]];
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                         cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glDisable(GL_SCISSOR_TEST);

    Matrix4x4 view = cam.worldToCameraMatrix();
    Matrix4x4 viewProj = cam.projectionMatrix() * view;
    Vector3 camPos = cam.transform()->position();
    Vector3 camFwd = cam.transform()->forward();
    Frustum frustum(viewProj, band.ndcY0, band.ndcY1);
    // For a perspective camera the quality level can shorten the view but never lengthen it. An
    // orthographic one gets no such limit and relies on its far plane in the frustum.
    float maxDist = cam.orthographic ? 1e30f : std::min(cam.farClipPlane, q.drawDistance);

    opaque_.clear();
    transparent_.clear();
    for (const Drawable& d : drawables_) {
        if (!(cam.cullingMask & d.layerBit)) continue;
        // Depth along the view direction, not straight-line distance. An object goes only when its
        // nearest part is past the limit: depth 105 with radius 8 is kept at a limit of 100.
        float dist = Vector3::Dot(d.center - camPos, camFwd);
        if (dist - d.radius > maxDist) continue;
        if (!frustum.Sphere(d.center, d.radius)) continue;
        for (size_t s = 0; s < d.gpu->submeshes.size(); ++s) {
            if (d.gpu->submeshes[s].count == 0) continue;
            Material* m = d.renderer->MaterialFor(static_cast<int>(s));
            if (!m || m->shader()->kind() == Shader::Kind::Skybox) continue;
            // The item points into drawables_, which therefore must not change until it is drawn.
            // Submeshes of one object share the squared distance to its centre. A queue of 2500 or
            // more counts as transparent even with an opaque shader.
            Item it{&d, m, static_cast<int>(s), (d.center - camPos).sqrMagnitude()};
            (m->renderQueue() >= 2500 || m->shader()->isTransparent() ? transparent_ : opaque_).push_back(it);
        }
    }
    // After the queue, the pointer comparisons carry no meaning of their own; they bring equal
    // shaders, materials and meshes together so DrawItems changes less state. The depth test makes
    // the order irrelevant to what is visible.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if (a.material->renderQueue() != b.material->renderQueue())
            return a.material->renderQueue() < b.material->renderQueue();
        if (a.material->shader() != b.material->shader()) return a.material->shader() < b.material->shader();
        if (a.material != b.material) return a.material < b.material;
        return a.d->gpu < b.d->gpu;
    });
    // The queue comes before distance, so a material can force its place. Within a queue, blending
    // needs the farthest surface first.
    std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
        if (a.material->renderQueue() != b.material->renderQueue())
            return a.material->renderQueue() < b.material->renderQueue();
        return a.distance > b.distance;
    });
    SetCameraUniforms(dev_.unlit, viewProj, camPos, false);
    SetCameraUniforms(dev_.lit, viewProj, camPos, true);
    // Texture unit 1 carries the shadow map. It is a bare GL name rather than a Texture2D, so it
    // is bound directly, after the device's own call for that unit.
    dev_.BindTexture(nullptr, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    dev_.SetBlend(BlendMode::Off);
    dev_.SetDepth(true, true);
    DrawItems(opaque_, false);
    // Transparent surfaces are still hidden by opaque ones but write no depth, so they cannot cut
    // out the particles and texts drawn after them.
    dev_.SetDepth(true, false);
    DrawItems(transparent_, true);
    SetCameraUniforms(dev_.sprite, viewProj, camPos, false);
    DrawParticles(cam, viewProj, band);
    DrawTextMeshes(cam, viewProj, band);
    dev_.SetDepth(true, true);
    dev_.SetBlend(BlendMode::Off);
}

// Walks a sorted list and sets program and material state only where it differs from the previous
// item. Camera uniforms must already be set in both programs.
void SceneRenderer::DrawItems(const std::vector<Item>& items, bool transparent) {
    const Material* bound = nullptr;
    GlProgram* prog = nullptr;
    GLint locModel = -1, locNormal = -1, locShadowOn = -1;
    bool shadowOn = true;
    for (const Item& it : items) {
        const Material* m = it.material;
        bool lit = m->shader()->isLit();
        GlProgram& p = lit ? dev_.lit : dev_.unlit;
        if (prog != &p) {
            prog = &p;
            dev_.Use(p);
            locModel = p.Loc("u_model");
            locNormal = p.Loc("u_normalMatrix");
            locShadowOn = lit ? p.Loc("u_shadowParams") : -1;
            // The new program does not hold the uniforms of the last material, so even the same
            // material has to be sent again.
            bound = nullptr;
            shadowOn = true;
        }
        if (m != bound) {
            bound = m;
            Color c = m->color();
            glUniform4f(p.Loc("u_color"), c.r, c.g, c.b, c.a);
            Vector2 sc = m->mainTextureScale(), off = m->mainTextureOffset();
            glUniform4f(p.Loc("u_texST"), sc.x, sc.y, off.x, off.y);
            Color e = m->HasProperty("_EmissionColor") ? m->GetColor("_EmissionColor") : Color::black;
            glUniform3f(p.Loc("u_emission"), e.r, e.g, e.b);
            if (lit) glUniform1f(p.Loc("u_gloss"), std::clamp(m->GetFloat("_Glossiness", 0.2f), 0.0f, 1.0f));
            dev_.BindTexture(m->mainTexture().get(), 0);
            dev_.SetCull(!m->doubleSided);
            // Opaque items rely on the caller having turned blending off. In the transparent pass
            // everything that is not additive is alpha blended, including opaque shaders placed
            // there by their queue.
            if (transparent) {
                dev_.SetBlend(m->shader()->kind() == Shader::Kind::Additive ? BlendMode::Additive
                                                                            : BlendMode::Alpha);
            }
        }
        if (lit) {
            // Receiving shadows is a property of the renderer, not of the material, so it is
            // checked for each item outside the material block.
            bool want = it.d->renderer->receiveShadows && shadowStrength_ > 0.0f;
            if (want != shadowOn) {
                shadowOn = want;
                glUniform4f(locShadowOn, want ? 1.0f : 0.0f, shadowStrength_, shadowTexel_,
                            softShadows_ ? 4.0f : 1.0f);
            }
        }
        float nm[9];
        NormalMatrix(it.d->model, nm);
        glUniformMatrix4fv(locModel, 1, GL_FALSE, it.d->model.data());
        glUniformMatrix3fv(locNormal, 1, GL_FALSE, nm);
        const GlMesh::Range& r = it.d->gpu->submeshes[static_cast<size_t>(it.submesh)];
        glBindVertexArray(it.d->gpu->vao);
        it.d->gpu->DrawRange(r);
        ++dev_.drawCalls;
        ++meshDraws;
        dev_.triangles += static_cast<int>(r.count / 3);
    }
    // Leave the shadow switch on for the next camera.
    if (prog == &dev_.lit && !shadowOn)
        glUniform4f(locShadowOn, shadowStrength_ > 0.0f ? 1.0f : 0.0f, shadowStrength_, shadowTexel_,
                    softShadows_ ? 4.0f : 1.0f);
}

// Needs a skybox material to be set; DrawCamera checks that before calling.
void SceneRenderer::DrawSky(const Camera& cam) {
    const std::shared_ptr<Material> m = RenderSettings::skybox();
    GlProgram& p = dev_.sky;
    dev_.Use(p);
    // Uses the camera's rotation without its position, so the sky does not shift as the camera
    // moves. The inverse lets the shader turn a screen position back into a view direction.
    Matrix4x4 rot = Matrix4x4::Rotate(Quaternion::Inverse(cam.transform()->rotation()));
    Matrix4x4 inv = (cam.projectionMatrix() * rot).inverse();
    glUniformMatrix4fv(p.Loc("u_invViewProj"), 1, GL_FALSE, inv.data());
    auto color = [&](const char* name, const char* uniform, const Color& fallback) {
        Color c = m->HasProperty(name) ? m->GetColor(name) : fallback;
        glUniform3f(p.Loc(uniform), c.r, c.g, c.b);
    };
    color("_TopColor", "u_top", Color(0.22f, 0.48f, 0.88f));
    color("_HorizonColor", "u_horizon", Color(0.78f, 0.88f, 0.96f));
    color("_BottomColor", "u_bottom", Color(0.42f, 0.45f, 0.48f));
    color("_SunColor", "u_sunColor", Color(1.0f, 0.95f, 0.8f));
    color("_CloudColor", "u_cloudColor", Color(1.0f, 1.0f, 1.0f));
    // A direction stored in the material wins over the scene's sun, so the two may differ.
    Vector4 sd = m->HasProperty("_SunDirection") ? m->GetVector("_SunDirection") : Vector4(toSun_, 0.0f);
    glUniform3f(p.Loc("u_sunDir"), sd.x, sd.y, sd.z);
    glUniform4f(p.Loc("u_params"), m->GetFloat("_SunSize", 1.0f), m->GetFloat("_Stars", 0.0f),
                m->GetFloat("_Clouds", 0.0f), frameTime_);
    glUniform1f(p.Loc("u_exponent"), m->GetFloat("_Exponent", 0.6f));
    // With depth test and writes off, the sky neither hides nor blocks anything drawn later.
    dev_.SetDepth(false, false);
    dev_.SetBlend(BlendMode::Off);
    dev_.SetCull(false);
    dev_.DrawFullscreenTriangle();
    dev_.SetDepth(true, true);
}

// ---------------------------------------------------------------- particles and 3-D text

void SceneRenderer::DrawParticles(const Camera& cam, const Matrix4x4& viewProj, const ViewBand& band) {
    if (particles_.empty()) return;
    Vector3 camPos = cam.transform()->position();
    Vector3 right = cam.transform()->right(), up = cam.transform()->up();
    // Two volumes: the full view decides what is counted, the band what is drawn. Counting in the
    // first band only means a particle crossing several bands counts once.
    Frustum frustum(viewProj), inBand(viewProj, band.ndcY0, band.ndcY1);
    GlProgram& p = dev_.sprite;
    dev_.Use(p);
    dev_.SetDepth(true, false);
    dev_.SetCull(false);
    std::vector<std::pair<float, ParticleSystem*>> order;
    for (ParticleSystem* ps : particles_) {
        if (!(cam.cullingMask & (1u << (ps->gameObject()->layer & 31)))) continue;
        order.emplace_back((ps->transform()->position() - camPos).sqrMagnitude(), ps);
    }
    // Whole systems are ordered far to near by their transform's position; particles of different
    // systems are not interleaved.
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [dist, ps] : order) {
        stream_.clear();
        streamIdx_.clear();
        bool local = ps->simulationSpace == ParticleSpace::Local;
        const Matrix4x4& m = ps->transform()->localToWorldMatrix();
        std::vector<const ParticleSystem::Particle*> list;
        for (const auto& pt : ps->particles()) list.push_back(&pt);
        auto worldPos = [&](const ParticleSystem::Particle* pt) {
            return local ? m.MultiplyPoint3x4(pt->position) : pt->position;
        };
        // Alpha blending depends on order, so these particles are sorted far to near. Additive
        // ones add up to the same sum in any order and skip the sort.
        if (ps->blend == ParticleBlend::Alpha)
            std::sort(list.begin(), list.end(), [&](auto* a, auto* b) {
                return (worldPos(a) - camPos).sqrMagnitude() > (worldPos(b) - camPos).sqrMagnitude();
            });
        for (const auto* pt : list) {
            float t = pt->age / pt->lifetime;
            Vector3 c = worldPos(pt);
            // Half the side of the quad. A size of 2 with an end factor of 0.5 gives 2 * 0.75 *
            // 0.5 = 0.75 at mid-life. A corner of a plain square lies 1.41 times this from the
            // centre, so the sphere tests with twice the value enclose it at any rotation.
            float s = pt->size * Mathf::Lerp(1.0f, ps->endSizeFactor, t) * 0.5f;
            if (!frustum.Sphere(c, s * 2.0f)) continue;
            if (band.first) ++particleCount;
            if (!inBand.Sphere(c, s * 2.0f)) continue;
            Color col = Color::Lerp(ps->startColor, ps->endColor, t) * pt->tint;
            Vector3 ax, ay;
            if (ps->velocityStretch > 0.0f) {
                Vector3 v = local ? m.MultiplyVector(pt->velocity) : pt->velocity;
                // Removes the part of the velocity that points along the line of sight, leaving
                // the motion visible on screen. The quad is stretched along it: s = 0.1, speed 4
                // and stretch 0.5 give a half length of 1.1. A particle moving straight at the
                // camera has no such direction and uses the camera's up.
                Vector3 vp = v - Vector3::Project(v, (c - camPos).normalized());
                float len = vp.magnitude();
                ay = len > 1e-4f ? vp / len * (s + len * ps->velocityStretch * 0.5f) : up * s;
                ax = Vector3::Cross(ay.normalized(), (camPos - c).normalized()) * s;
            } else {
                // Turns the camera's axes so the quad keeps facing the viewer: at 90 degrees ax
                // becomes up and ay becomes minus right.
                float a = pt->rotation * Mathf::Deg2Rad, ca = std::cos(a), sa = std::sin(a);
                ax = (right * ca + up * sa) * s;
                ay = (up * ca - right * sa) * s;
            }
            Color32 c32 = col.ToColor32();
            // Indices count from the vertices already in the stream: the second quad starts at 4
            // and uses 4, 5, 6 and 4, 6, 7.
            uint32_t base = static_cast<uint32_t>(stream_.size());
            Vector3 q[4] = {c - ax - ay, c - ax + ay, c + ax + ay, c + ax - ay};
            const float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int k = 0; k < 4; ++k)
                stream_.push_back({q[k].x, q[k].y, q[k].z, uvs[k][0], uvs[k][1], c32});
            streamIdx_.insert(streamIdx_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        // Each system has its own draw, because texture and blend mode can differ. A fully culled
        // one needs none.
        if (stream_.empty()) continue;
        bool add = ps->blend == ParticleBlend::Additive;
        glUniform1f(p.Loc("u_additive"), add ? 1.0f : 0.0f);
        dev_.SetBlend(add ? BlendMode::Additive : BlendMode::Alpha);
        dev_.BindTexture(ps->texture ? ps->texture.get() : SoftDot().get(), 0);
        dev_.DrawStream(stream_, streamIdx_, 0, streamIdx_.size());
    }
}

void SceneRenderer::DrawTextMeshes(const Camera& cam, const Matrix4x4& viewProj, const ViewBand& band) {
    if (texts_.empty() || !fonts_.regular) return;
    Frustum frustum(viewProj, band.ndcY0, band.ndcY1);
    // All texts gather in one stream and go out in a single draw, which works because their glyphs
    // share the atlas texture.
    stream_.clear();
    streamIdx_.clear();
    for (TextMesh* tm : texts_) {
        if (tm->text.empty() || !(cam.cullingMask & (1u << (tm->gameObject()->layer & 31)))) continue;
        const Matrix4x4& m = tm->transform()->localToWorldMatrix();
        // The extent of the text is not known before layout, so a radius of 40 character sizes
        // around the origin stands for it. Testing first spares the layout of texts out of view.
        if (!frustum.Sphere(m.GetPosition(), tm->characterSize * 40.0f)) continue;
        int size = tm->fontSize > 0 ? tm->fontSize : 32;
        TextStyle style;
        style.color = tm->color;
        style.size = size;
        std::vector<TextRun> runs =
            tm->richText ? RichText::Parse(tm->text, style) : std::vector<TextRun>{{tm->text, style}};
        TextBox box;
        // An empty rectangle without wrapping leaves just a point at the transform's origin for
        // the anchor to work from. Pixel snapping is off because the glyphs are scaled into world
        // space, where font pixels and screen pixels do not match.
        box.rect = Rect(0, 0, 0, 0);
        box.anchor = tm->anchor;
        box.lineSpacing = tm->lineSpacing;
        box.wrap = false;
        box.snapToPixels = false;
        std::vector<LaidGlyph> glyphs;
        TextLayout::Layout(runs, box, fonts_, atlas_, &glyphs);
        float k = tm->characterSize / 10.0f;  // world units per font pixel
        for (const LaidGlyph& g : glyphs) {
            Color32 c = g.color.ToColor32();
            uint32_t base = static_cast<uint32_t>(stream_.size());
            // The shear moves only the top corners, which slants the glyph. At a character size of
            // 1 the scale is 0.1, so a glyph 20 font pixels high stands 2 units tall before the
            // transform.
            Vector3 q[4] = {{g.min.x * k, g.min.y * k, 0},
                            {(g.min.x + g.shear) * k, g.max.y * k, 0},
                            {(g.max.x + g.shear) * k, g.max.y * k, 0},
                            {g.max.x * k, g.min.y * k, 0}};
            float uv[4][2] = {{g.uv.u0, g.uv.v0}, {g.uv.u0, g.uv.v1}, {g.uv.u1, g.uv.v1}, {g.uv.u1, g.uv.v0}};
            for (int i = 0; i < 4; ++i) {
                Vector3 w = m.MultiplyPoint3x4(q[i]);
                stream_.push_back({w.x, w.y, w.z, uv[i][0], uv[i][1], c});
            }
            streamIdx_.insert(streamIdx_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    if (stream_.empty()) return;
    // Layout works on the atlas, so the commit waits until the last text is laid out and comes
    // before the texture is bound and drawn.
    atlas_.Commit();
    GlProgram& p = dev_.sprite;
    dev_.Use(p);
    glUniform1f(p.Loc("u_additive"), 0.0f);
    dev_.SetBlend(BlendMode::Alpha);
    dev_.SetDepth(true, false);
    dev_.SetCull(false);
    dev_.BindTexture(atlas_.texture().get(), 0);
    dev_.DrawStream(stream_, streamIdx_, 0, streamIdx_.size());
}

}  // namespace kv

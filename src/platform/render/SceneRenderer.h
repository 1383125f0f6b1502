#pragma once
// Draws the 3-D part of a frame with GL (internal to the renderer): gathers the world's mesh
// renderers, lights, particles and 3-D texts once per frame, renders the sun's shadow map, and
// draws each camera: clear or sky, opaque meshes by material, transparent meshes far to near,
// particles, then 3-D text.
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Light.h"
#include "platform/render/TextLayout.h"
#include "platform/render/UiAtlas.h"

namespace kv {

class Camera;
class Material;
class MeshRenderer;
class ParticleSystem;
class TextMesh;
class World;
struct QualityLevel;

// The part of a camera's viewport that lies inside the framebuffer being drawn, when a frame is
// drawn in bands of rows (see Renderer): ndcY0..ndcY1 of the viewport's -1..1. The first band of a
// camera is the one that counts its particles.
struct ViewBand {
    float ndcY0 = -1.0f, ndcY1 = 1.0f;
    bool first = true;
};

class SceneRenderer {
public:
    SceneRenderer(GlDevice& device, UiAtlas& atlas, TextFonts fonts);
    ~SceneRenderer();

    void BeginFrame(World* world);
    // Shadow map for the region around the focus camera (when the quality level and the sun allow).
    void RenderShadows(const Camera* focus, const QualityLevel& quality);
    // Draws the camera into the bound framebuffer, inside the given viewport (pixels). With a band,
    // what lies wholly outside it is skipped (the viewport may reach past the framebuffer).
    void DrawCamera(const Camera& cam, int vx, int vy, int vw, int vh, const QualityLevel& quality,
                    const ViewBand& band = {});

    int meshDraws = 0;
    int particleCount = 0;
    bool shadowsDrawn = false;

private:
    struct Drawable {
        MeshRenderer* renderer;
        const GlMesh* gpu;
        Matrix4x4 model;
        Vector3 center;
        float radius;
        unsigned layerBit;
    };
    struct Item {
        const Drawable* d;
        Material* material;
        int submesh;
        float distance;
    };
    void Gather(World* world);
    void SetCameraUniforms(GlProgram& p, const Matrix4x4& viewProj, const Vector3& camPos, bool lit);
    void DrawItems(const std::vector<Item>& items, bool transparent);
    void DrawSky(const Camera& cam);
    void DrawParticles(const Camera& cam, const Matrix4x4& viewProj, const ViewBand& band);
    void DrawTextMeshes(const Camera& cam, const Matrix4x4& viewProj, const ViewBand& band);
    bool EnsureShadowMap(int size);

    GlDevice& dev_;
    UiAtlas& atlas_;
    TextFonts fonts_;
    World* world_ = nullptr;
    float frameTime_ = 0.0f;  // one clock for every band and camera of a frame
    std::vector<Drawable> drawables_;
    std::vector<Item> opaque_, transparent_;
    std::vector<ParticleSystem*> particles_;
    std::vector<TextMesh*> texts_;
    std::vector<StreamVertex> stream_;
    std::vector<uint32_t> streamIdx_;

    // The sun and the point lights.
    bool hasSun_ = false;
    Vector3 toSun_{0.3f, 0.8f, -0.5f};
    Color sunColor_ = Color::white;
    const Light* sun_ = nullptr;
    struct Point {
        Vector3 position;
        float range;
        Color color;
    };
    std::vector<Point> points_;

    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    Matrix4x4 shadowMatrix_ = Matrix4x4::identity;
    float shadowTexel_ = 0.0f;
    bool softShadows_ = false;
    float shadowStrength_ = 0.0f;
};

}  // namespace kv

#pragma once
// Pieces for building race tracks by code: the road ribbon with kerbs and run-off along a spline,
// barriers, the start line and gantry, grandstands, palm and round trees, buildings, cones, street
// lamps, billboards and the ground. Each returns the object it made under parent (no colliders;
// the scene adds physics where it needs it).
#include <memory>

#include "content/Spline.h"
#include "content/Textures.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"

namespace content {

struct RoadOptions {
    float width = 12.0f;       // m of asphalt
    float kerbWidth = 1.2f;    // m, each side
    float kerbHeight = 0.04f;  // m, raised at the outer edge
    float runoff = 6.0f;       // m of grass, sand or gravel beyond each kerb
    Surface runoffSurface = Surface::Grass;
    float step = 2.0f;  // m between cross sections
    bool kerbs = true;
};

enum class BarrierStyle { Armco, TyreWall, Concrete };

// Road "Road" (submeshes: asphalt, kerbs, run-off) following the spline.
kv::GameObject* BuildRoad(const Spline& spline, const RoadOptions& options, kv::GameObject* parent);
// A barrier at a signed distance from the centre line (positive to the right), facing the road.
kv::GameObject* BuildBarrier(const Spline& spline, float offset, float height, BarrierStyle style,
                             kv::GameObject* parent);
// Chequered line across the road at a distance along it, under a gantry.
kv::GameObject* BuildStartLine(const Spline& spline, float distance, float roadWidth, kv::GameObject* parent);
kv::GameObject* BuildGrandstand(const kv::Vector3& position, float yawDegrees, float length,
                                kv::GameObject* parent);
kv::GameObject* BuildPalmTree(const kv::Vector3& position, float height, int seed, kv::GameObject* parent);
kv::GameObject* BuildRoundTree(const kv::Vector3& position, float height, int seed, kv::GameObject* parent);
// style: FacadeTexture styles; night lights the windows.
kv::GameObject* BuildBuilding(const kv::Vector3& position, const kv::Vector3& size, int style, bool night,
                              kv::GameObject* parent);
kv::GameObject* BuildCone(const kv::Vector3& position, kv::GameObject* parent);
kv::GameObject* BuildStreetLamp(const kv::Vector3& position, float yawDegrees, bool lit,
                                kv::GameObject* parent);
kv::GameObject* BuildBillboard(const kv::Vector3& position, float yawDegrees, int brand,
                               kv::GameObject* parent);
// A flat square of ground centred at center, size metres across.
kv::GameObject* BuildGround(const kv::Vector3& center, float size, Surface surface, kv::GameObject* parent);

// A lit material for a surface texture, tiled every tileMetres (shared per surface).
std::shared_ptr<kv::Material> SurfaceMaterial(Surface surface);

// A complete demo circuit (road, kerbs, barriers, stands, trees, buildings, cones, start gantry):
// used by screenshots and the render benchmark. theme 0 stadium, 1 beach, 2 city.
kv::GameObject* BuildDemoTrack(int theme, bool night, kv::GameObject* parent, Spline* outSpline = nullptr);

}  // namespace content

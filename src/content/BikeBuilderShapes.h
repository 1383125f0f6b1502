#pragma once
// Smooth-shaded shapes for the bikes' bodywork (internal to the art kit): every shape is a grid of
// points whose normals are averaged over the faces around each point, so curved panels shade
// without facets. All of them add to a MeshBuilder in its current transform and submesh.
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/MeshBuilder.h"

namespace content::shapes {

// A rows x cols grid of points; columns wrap into a ring, rows wrap too when wrapRows (a torus).
// A closed grid is turned outward whatever order its points came in.
struct SurfaceGrid {
    int rows = 0, cols = 0;
    bool wrapRows = false;
    std::vector<kv::Vector3> points;  // row-major
    std::vector<kv::Vector2> uvs;     // one per point
};
void AddSmoothSurface(kv::MeshBuilder& b, const SurfaceGrid& grid);

// Corner cutting of a closed polygon: each pass doubles the points and rounds every corner.
std::vector<kv::Vector2> RoundCorners(const std::vector<kv::Vector2>& polygon, int passes);

// A side silhouette (z, y) extruded across x like MeshBuilder::AddExtrusion, with its corners
// rounded and its edges filleted (radius = roundness of the half width, at most maxFilletRadius).
// The flanks keep the silhouette's planar texture coordinates, so paint schemes land as before.
struct ExtrusionStyle {
    float roundness = 0.8f;        // share of the half width taken by the edge fillet
    float maxFilletRadius = 0.1f;  // m
    int cornerPasses = 2;
    int filletSteps = 3;
};
void AddRoundedExtrusion(kv::MeshBuilder& b, const std::vector<kv::Vector2>& profileZY, float halfWidth,
                         float topWidthFactor, const ExtrusionStyle& style = {});

// A box with rounded edges and corners (radius in m, clamped to half the smallest side).
void AddRoundedBox(kv::MeshBuilder& b, const kv::Vector3& center, const kv::Vector3& size, float radius);

void AddEllipsoid(kv::MeshBuilder& b, const kv::Vector3& center, const kv::Vector3& radii, int segments,
                  int rings);

// A round tube along a smoothed curve through path, with closed ends.
void AddCurvedTube(kv::MeshBuilder& b, const std::vector<kv::Vector3>& path, float radius, int sides,
                   int stepsPerSpan = 3);

// A surface of revolution about local +x of (x, radius) points; a closed profile (first point
// equal to the last) makes a ring such as a tyre. Texture coordinates are the disc projection the
// rim textures are painted for (centre 0.5, 0.5; the edge at radius uvRadius).
void AddLatheX(kv::MeshBuilder& b, const std::vector<kv::Vector2>& profileXR, int segments, float uvRadius);

}  // namespace content::shapes

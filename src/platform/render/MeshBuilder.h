#pragma once
// Builds low-poly meshes from primitives: faceted (flat-shaded) by default, clockwise front faces,
// placed through a transform stack, coloured through vertex colours, one submesh per material.
#include <functional>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

namespace kv {

class MeshBuilder {
public:
    explicit MeshBuilder(int submeshes = 1);

    // Everything added from now on goes to this submesh (material slot).
    void SetSubmesh(int submesh);
    void SetColor(const Color& c) { color_ = c.ToColor32(); }
    Color color() const { return Color(color_); }
    // World units per texture repeat for the planar mapping of boxes (0 maps each face to 0..1).
    void SetUvScale(float unitsPerRepeat) { uvScale_ = unitsPerRepeat; }

    void PushTransform(const Matrix4x4& m);
    void PushTransform(const Vector3& position, const Quaternion& rotation = Quaternion::identity,
                       const Vector3& scale = Vector3::one);
    void PopTransform();

    // Raw access, in the current transform.
    uint32_t AddVertex(const Vector3& p, const Vector3& n, const Vector2& uv);
    void AddIndices(uint32_t a, uint32_t b, uint32_t c);

    // One flat face each. Corners in clockwise order seen from the front.
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& uva = {0, 0},
                     const Vector2& uvb = {0, 1}, const Vector2& uvc = {1, 1});
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                 const Vector2& uva = {0, 0}, const Vector2& uvb = {0, 1}, const Vector2& uvc = {1, 1},
                 const Vector2& uvd = {1, 0});

    void AddBox(const Vector3& center, const Vector3& size);
    // A box whose top face is narrowed (taper 0..1 of the bottom width and depth): wedges, seats, bases.
    void AddTaperedBox(const Vector3& center, const Vector3& size, float taperX, float taperZ);
    // Along local +y from the centre of the bottom cap.
    void AddCylinder(const Vector3& base, float radius, float height, int segments, bool caps = true,
                     bool smooth = false);
    void AddCone(const Vector3& base, float radius, float height, int segments);
    // A ring around local +x (a tyre when radius > tube): lies in the y-z plane.
    void AddTorusX(const Vector3& center, float radius, float tube, int segments, int sides);
    // Disc facing local +x (one-sided) or both sides.
    void AddDiscX(const Vector3& center, float radius, int segments, bool bothSides,
                  const Vector2& uvCenter = {0.5f, 0.5f}, float uvRadius = 0.5f);
    void AddSphere(const Vector3& center, float radius, int segments, int rings);
    // A side silhouette: the polygon in the z-y plane (z forward, y up) extruded along x from
    // -halfWidth to +halfWidth; the top of the profile can be narrower (topWidthFactor). The side
    // faces get texture coordinates from the silhouette (u along z, v along y), for paint schemes.
    void AddExtrusion(const std::vector<Vector2>& profileZY, float halfWidth, float topWidthFactor = 1.0f);
    // Surface of revolution about local +y of (radius, y) points, bottom to top.
    void AddLathe(const std::vector<Vector2>& profileRY, int segments, bool smooth = false);
    // A tube through points (world of the current transform) with a round section.
    void AddTube(const std::vector<Vector3>& path, float radius, int sides);
    // A strip between two matching polylines (left and right edge), facing up for left-to-right
    // order along the direction of travel; v runs along the strip in vPerUnit repeats per unit.
    void AddStrip(const std::vector<Vector3>& left, const std::vector<Vector3>& right, float vPerUnit,
                  float uLeft = 0.0f, float uRight = 1.0f);

    int vertexCount() const { return static_cast<int>(positions_.size()); }
    int triangleCount() const;
    std::shared_ptr<Mesh> Build(const std::string& name) const;
    void Clear();

    // Ear-clipping triangulation of a simple polygon; indices into poly, clockwise for a
    // counter-clockwise (positive area) input seen from +x... callers use the winding helper below.
    static std::vector<uint32_t> Triangulate(const std::vector<Vector2>& poly);
    static float SignedArea(const std::vector<Vector2>& poly);

private:
    Vector3 ToWorld(const Vector3& p) const { return transform_.MultiplyPoint3x4(p); }
    Vector3 ToWorldDir(const Vector3& n) const;
    void AddFlatPolygon(const std::vector<Vector3>& pts, const std::vector<Vector2>& uvs);

    std::vector<Vector3> positions_, normals_;
    std::vector<Vector2> uvs_;
    std::vector<Color32> colors_;
    std::vector<std::vector<uint32_t>> indices_;
    int submesh_ = 0;
    Color32 color_{255, 255, 255, 255};
    float uvScale_ = 0.0f;
    Matrix4x4 transform_ = Matrix4x4::identity;
    Matrix4x4 normalMatrix_ = Matrix4x4::identity;
    std::vector<Matrix4x4> stack_;
};

}  // namespace kv

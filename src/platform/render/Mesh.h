#pragma once
// Triangle geometry: positions, normals, texture coordinates, vertex colours and one index list
// per submesh (each submesh is drawn with the renderer's material of the same slot). Meshes are
// shared through shared_ptr; every setter raises the version so the backend uploads again.
// Front faces wind clockwise as seen from outside, as in the usual left-handed engines.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/math/Color32.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/GpuSlot.h"

namespace kv {

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color32>& colors() const { return colors_; }
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetUVs(std::vector<Vector2> uv);
    void SetColors(std::vector<Color32> c);

    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);
    // Indices into the vertex arrays, three per triangle. Out-of-range indices are dropped with a
    // warning when the mesh is drawn, never read past the arrays.
    void SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
    const std::vector<uint32_t>& GetTriangles(int submesh = 0) const;

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const;
    // Smooth normals from the faces around each shared vertex.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void Clear();
    // True when every index points at a vertex and every attribute array matches the positions
    // (or is empty).
    bool IsValid() const;

    uint64_t version() const { return version_; }
    void MarkModified() { ++version_; }
    GpuSlot gpu;

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color32> colors_;
    std::vector<std::vector<uint32_t>> submeshes_{1};
    Bounds bounds_;
    uint64_t version_ = 1;
};

}  // namespace kv

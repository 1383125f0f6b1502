/*
 * Holds the geometry arrays and raises the version on each change. Setters take their arrays by
 * value and move them in, without checking that lengths agree, so arrays can be replaced one after
 * another; IsValid checks the finished result.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

namespace kv {

// Bounds follow the positions at once, but normals stay as they were until they are set or
// recalculated.
void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    MarkModified();
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    MarkModified();
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    MarkModified();
}

void Mesh::SetColors(std::vector<Color32> c) {
    colors_ = std::move(c);
    MarkModified();
}

// Shrinking discards the index lists past the end; at least one submesh remains.
void Mesh::SetSubMeshCount(int count) {
    submeshes_.resize(static_cast<size_t>(std::max(1, count)));
    MarkModified();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0) return;
    if (submesh >= subMeshCount()) submeshes_.resize(static_cast<size_t>(submesh) + 1);
    // Drops an incomplete last triangle: 7 indices become 6.
    indices.resize(indices.size() / 3 * 3);
    submeshes_[static_cast<size_t>(submesh)] = std::move(indices);
    MarkModified();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
    // A shared empty list lets the method return a reference even for a bad submesh number.
    static const std::vector<uint32_t> none;
    if (submesh < 0 || submesh >= subMeshCount()) return none;
    return submeshes_[static_cast<size_t>(submesh)];
}

int Mesh::triangleCount() const {
    size_t n = 0;
    for (auto& s : submeshes_) n += s.size() / 3;
    return static_cast<int>(n);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3::zero);
    for (auto& s : submeshes_) {
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
            if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
            // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points outwards.
            Vector3 f = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The cross product is left unnormalized, so larger faces weigh more in the shared
            // normal.
            n[a] += f, n[b] += f, n[c] += f;
        }
    }
    // Vertices without a usable face get the up direction instead of a zero-length normal.
    for (auto& v : n) v = v.sqrMagnitude() > 0.0f ? v.normalized() : Vector3::up;
    SetNormals(std::move(n));
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (auto& v : vertices_) lo = Vector3::Min(lo, v), hi = Vector3::Max(hi, v);
    bounds_.SetMinMax(lo, hi);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    // One empty submesh stays, so submesh 0 still exists after clearing.
    submeshes_.assign(1, {});
    bounds_ = Bounds();
    MarkModified();
}

bool Mesh::IsValid() const {
    size_t n = vertices_.size();
    if (!normals_.empty() && normals_.size() != n) return false;
    if (!uv_.empty() && uv_.size() != n) return false;
    if (!colors_.empty() && colors_.size() != n) return false;
    for (auto& s : submeshes_)
        for (uint32_t i : s)
            if (i >= n) return false;
    return true;
}

}  // namespace kv

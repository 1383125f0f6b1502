/*
 * Checks triangle data before wrapping it in a mesh that colliders can share.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/Log.h"

namespace kv {

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
    auto mesh = std::make_shared<CollisionMesh>();
    bool ok = indices.size() % 3 == 0;
    // With 4 vertices, valid indices are 0 to 3; a single bad one rejects the whole mesh.
    for (int i : indices)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) ok = false;
    if (ok) {
        mesh->vertices = std::move(vertices);
        mesh->indices = std::move(indices);
    } else {
        Log::Warning("mesh collider on \"" + name() + "\": bad triangle data, the mesh is left empty");
    }
    // Runs after bad data too, so the empty mesh replaces any earlier one.
    SetSharedMesh(std::move(mesh));
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

}  // namespace kv

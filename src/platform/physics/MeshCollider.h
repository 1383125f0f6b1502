#pragma once
// Static triangle-mesh geometry (roads, ramps, banked bends). The triangle data is shared by every
// copy of the collider, and so is its bounding-volume tree, which is built once on first use. A mesh
// collider under a Rigidbody is ignored (with a warning): moving bodies use the convex shapes.
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"

namespace kv {

namespace physics_detail {
struct MeshShapeCache;
}

struct CollisionMesh {
    std::vector<Vector3> vertices;  // local space, metres
    std::vector<int> indices;       // three per triangle
    // Built by the physics world on first use; shared by all colliders using this mesh.
    mutable std::shared_ptr<physics_detail::MeshShapeCache> cache;

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

class MeshCollider : public Collider {
public:
    // Bad data (index out of range, a count not a multiple of three) is logged and gives an empty mesh.
    void SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);
    void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh);
    const std::shared_ptr<const CollisionMesh>& sharedMesh() const { return mesh_; }

    ColliderShape shape() const override { return ColliderShape::Mesh; }
    float Volume() const override { return 0.0f; }

private:
    std::shared_ptr<const CollisionMesh> mesh_;
};

}  // namespace kv

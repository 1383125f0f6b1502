#pragma once
// Draws a shared mesh with one material per submesh. sharedMaterial(s) are the materials as given
// (changing them changes every renderer that shares them); material()/materials() first replace
// them with private copies for this renderer, as the usual engines' renderer.material does. A copy
// of the renderer (Instantiate) shares the original's materials until it asks for its own.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kv {

class World;

class MeshRenderer final : public Component {
public:
    MeshRenderer() { typeName_ = "MeshRenderer"; }
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    MeshRenderer(const MeshRenderer& o);
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // Private copies (made once; later calls return the same copies).
    std::shared_ptr<Material> material();
    std::vector<std::shared_ptr<Material>> materials();
    // Puts a material in slot 0 as this renderer's own (no copy is made of it).
    void SetMaterial(std::shared_ptr<Material> material);
    // The material drawn for a submesh: the last one serves the submeshes beyond the list.
    Material* MaterialFor(int submesh) const;

    bool castShadows = true;
    bool receiveShadows = true;

    // World-space box around the mesh.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> instanced_;
};

// World-space box around a local box under a transform matrix.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

}  // namespace kv

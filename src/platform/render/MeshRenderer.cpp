/*
 * Pairs a mesh with a list of materials and tracks, slot by slot, which materials belong to this
 * renderer alone. instanced_ runs parallel to materials_, so code that changes the length of one
 * must change the other. The shared setters clear a slot's flag; material() and materials() clone
 * the slots whose flag is clear, then set it. Enabling and disabling move the renderer in and out
 * of the registry.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace kv {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) : MeshRenderer() {
    mesh_ = std::move(mesh);
    SetSharedMaterial(std::move(material));
}

// The flags start false even where the original's are true, so the first material() call here
// clones instead of editing the original's.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Component(o),
      castShadows(o.castShadows),
      receiveShadows(o.receiveShadows),
      mesh_(o.mesh_),
      materials_(o.materials_),
      instanced_(o.materials_.size(), false) {}

MeshRenderer::~MeshRenderer() {
    RenderRegistry<MeshRenderer>::Remove(this);
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    instanced_.assign(materials_.size(), false);
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        instanced_.push_back(false);
        return;
    }
    materials_[0] = std::move(material);
    instanced_[0] = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (materials_.empty()) {
        materials_.push_back(std::make_shared<Material>());
        instanced_.push_back(true);
    }
    if (!instanced_[0]) {
        materials_[0] =
            materials_[0] ? std::make_shared<Material>(*materials_[0]) : std::make_shared<Material>();
        instanced_[0] = true;
    }
    return materials_[0];
}

std::vector<std::shared_ptr<Material>> MeshRenderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (instanced_[i]) continue;
        // An empty slot gets a default material, so the returned list holds no null here.
        materials_[i] =
            materials_[i] ? std::make_shared<Material>(*materials_[i]) : std::make_shared<Material>();
        instanced_[i] = true;
    }
    return materials_;
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    instanced_[0] = true;
}

Material* MeshRenderer::MaterialFor(int submesh) const {
    if (materials_.empty()) return nullptr;
    // With two materials, submesh 5 gives slot 1 and -1 gives slot 0; the empty check above keeps
    // size() - 1 from wrapping.
    size_t i = std::min(static_cast<size_t>(std::max(submesh, 0)), materials_.size() - 1);
    return materials_[i].get();
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e;
    for (int row = 0; row < 3; ++row) {
        // Absolute values add up each axis's reach without cancelling: extents (1, 2, 3) turned 90
        // degrees about z become (2, 1, 3).
        e[row] = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
                 std::fabs(m(row, 2)) * local.extents.z;
    }
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

Bounds MeshRenderer::bounds() const {
    if (!mesh_ || !transform()) return Bounds();
    return TransformBounds(mesh_->bounds(), transform()->localToWorldMatrix());
}

void MeshRenderer::OnEnable() {
    RenderRegistry<MeshRenderer>::Add(this, World::Current());
}
void MeshRenderer::OnDisable() {
    RenderRegistry<MeshRenderer>::Remove(this);
}

}  // namespace kv

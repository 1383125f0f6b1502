/*
 * Describes a box to the collider base by its full edge lengths, starting as a cube of side 1.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace kv {

class BoxCollider : public Collider {
public:
    Vector3 size() const { return size_; }  // metres before scaling
    void SetSize(const Vector3& s);

    ColliderShape shape() const override { return ColliderShape::Box; }
    float Volume() const override;

private:
    Vector3 size_ = Vector3::one;
};

}  // namespace kv

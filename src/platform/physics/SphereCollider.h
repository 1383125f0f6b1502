#pragma once
#include "platform/physics/Collider.h"

namespace kv {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }  // metres before scaling (the largest scale axis applies)
    void SetRadius(float r);

    ColliderShape shape() const override { return ColliderShape::Sphere; }
    float Volume() const override;
    // Radius after the object's scale.
    float WorldRadius() const;

private:
    float radius_ = 0.5f;
};

}  // namespace kv

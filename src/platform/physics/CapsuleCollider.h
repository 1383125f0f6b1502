#pragma once
#include "platform/physics/Collider.h"

namespace kv {

// A cylinder with hemispherical ends along one local axis; height counts the ends.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }  // metres before scaling
    void SetRadius(float r);
    float height() const { return height_; }  // metres before scaling, end to end
    void SetHeight(float h);
    int direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
    void SetDirection(int axis);

    ColliderShape shape() const override { return ColliderShape::Capsule; }
    float Volume() const override;
    // Radius and half the straight part after the object's scale.
    void WorldDimensions(float& radius, float& halfStraight) const;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace kv

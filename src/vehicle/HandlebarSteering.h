#pragma once
// Turns the art kit's handlebars with the front wheel: about their own raked steering axis, by the
// front wheel collider's steer angle. The controller's handlebars rule sets a world rotation taken
// from the wheel collider, which would drop the rake and the chassis lean on the kit's model, so a
// bike built from the kit leaves the controller's handlebars empty and carries this instead.
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/WheelCollider.h"

class HandlebarSteering : public kv::Behaviour {
public:
    kv::Ref<kv::WheelCollider> wheel;
    kv::Ref<kv::Transform> handlebars;

    void Start() override;
    void LateUpdate() override;

private:
    kv::Quaternion rest_ = kv::Quaternion::identity;  // the handlebars' local rotation, straight ahead
};

#pragma once
// Keeps a frame picture on the minimap: it follows the minimap camera's viewport (set by the level)
// and shows exactly while that camera renders.
#include "platform/core/Behaviour.h"
#include "platform/render/Camera.h"

class MinimapFrame : public kv::Behaviour {
public:
    kv::Ref<kv::Camera> minimap;  // unset: the level manager's minimap camera

    void LateUpdate() override;
};

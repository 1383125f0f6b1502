#pragma once
// Scrolls a material's main texture sideways without end.
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"

class BackGroundManager : public kv::Behaviour {
public:
    float scrollSpeed = 0.5f;  // texture offset units per second
    std::shared_ptr<kv::Material> rend;
    bool isUiImage = false;  // take the object's UI image's material as rend
    float offset = 0.0f;     // the offset last applied, kept within one repeat of the texture

    void Awake() override;
    void Update() override;
};

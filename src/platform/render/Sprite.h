#pragma once
// A named picture for UI images: a texture and the border that stays unstretched when the image
// is drawn sliced (rounded panels and buttons).
#include <memory>
#include <string>

#include "platform/math/Vector4.h"
#include "platform/render/Texture2D.h"

namespace kv {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Vector4 border;              // texels kept at their size: left, bottom, right, top
    float pixelsPerUnit = 1.0f;  // texels per canvas unit: 2 draws a 128-texel sprite's border at 64 units
};

}  // namespace kv

#pragma once
// A colour (and depth) target a camera draws into; images and materials can show it (the minimap).
#include "platform/render/Texture.h"

namespace kv {

class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, bool depth = true);
    bool isRenderTexture() const override { return true; }
    bool hasDepth() const { return depth_; }
    void Resize(int width, int height);

private:
    bool depth_ = true;
};

}  // namespace kv

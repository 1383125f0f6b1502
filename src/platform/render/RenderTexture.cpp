/*
 * Keeps a render target's size at 1x1 or more and calls Touch only when the size really changes,
 * so repeated equal resizes cost nothing.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace kv {

RenderTexture::RenderTexture(int width, int height, bool depth) : depth_(depth) {
    wrapMode = TextureWrapMode::Clamp;
    Resize(width, height);
}

void RenderTexture::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Touch();
}

}  // namespace kv

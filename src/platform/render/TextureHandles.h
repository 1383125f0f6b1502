#pragma once
// Numbers standing for textures, for RawImage::texture (the UI model knows no texture type).
// A handle holds its texture weakly: once the texture is gone the image draws its colour alone.
#include <cstdint>
#include <memory>

#include "platform/render/Texture.h"

namespace kv {

class TextureHandles {
public:
    // The same texture always gets the same handle; never 0.
    static uint64_t Add(const std::shared_ptr<Texture>& texture);
    static std::shared_ptr<Texture> Get(uint64_t handle);
    static void Remove(uint64_t handle);
};

}  // namespace kv

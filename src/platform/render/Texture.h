#pragma once
// Base of everything a material or an image can show: generated textures and render targets.
#include <cstdint>
#include <string>

#include "platform/render/GpuSlot.h"

namespace kv {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    virtual bool isRenderTexture() const { return false; }
    // Raised by every change of size or content, so the backend knows to upload again.
    uint64_t version() const { return version_; }

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    GpuSlot gpu;

protected:
    void Touch() { ++version_; }
    int width_ = 0;
    int height_ = 0;

private:
    uint64_t version_ = 1;
};

}  // namespace kv

#pragma once
// An RGBA8 texture made by code. Edit the pixels, then Apply() to send them to the card.
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace kv {

class Texture2D final : public Texture {
public:
    Texture2D(int width, int height, bool mipmaps = true);

    // Rows run bottom-up, as texture coordinates do: (0, 0) is the lower-left pixel.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }
    // Bilinear sample at u, v in 0..1 (wrapped or clamped by wrapMode).
    Color GetPixelBilinear(float u, float v) const;
    void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, c.ToColor32()); }
    void SetPixel32(int x, int y, Color32 c);
    void Fill(const Color& c);
    const std::vector<Color32>& pixels() const { return pixels_; }
    std::vector<Color32>& mutablePixels() { return pixels_; }
    void SetPixels32(std::vector<Color32> pixels);
    void Resize(int width, int height);
    // Marks the pixels changed; the next draw uploads them.
    void Apply() {
        dirtyAll_ = true;
        Touch();
    }
    // Marks only a block changed, so the upload sends just that (the UI atlas growing glyph by glyph).
    void ApplyRegion(int x, int y, int w, int h);
    // For the backend: what changed since the last upload (all of it after Apply or a resize).
    bool dirtyAll() const { return dirtyAll_; }
    void DirtyRegion(int* x, int* y, int* w, int* h) const;
    void MarkUploaded() const;

    bool mipmaps() const { return mipmaps_; }

    // Shared 1x1 textures for materials without one.
    static std::shared_ptr<Texture2D> whiteTexture();
    static std::shared_ptr<Texture2D> blackTexture();

private:
    int Wrap(int v, int size) const;
    std::vector<Color32> pixels_;
    bool mipmaps_ = true;
    mutable bool dirtyAll_ = true;
    mutable int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;  // empty when x0 >= x1
};

}  // namespace kv

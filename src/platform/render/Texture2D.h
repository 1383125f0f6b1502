#pragma once
// An RGBA8 texture made by code. Edit the pixels, then Apply() to send them to the card.
//
// A texture made WithoutCopy keeps no pixels of its own (the UI atlas: megabytes that only the card
// reads). It reads as its fill colour; blocks written into it wait for the next upload, and the
// card's copy is all there is of them. Moved to another GPU context it starts again from the fill.
//
// A texture painted by code can instead let its copy go once the card has it (ReleaseCopyAfterUpload):
// it is painted again when its pixels are read or another GPU context needs them.
#include <functional>
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/render/Texture.h"

namespace kv {

class Texture2D final : public Texture {
public:
    Texture2D(int width, int height, bool mipmaps = true);
    // Without a CPU copy: every pixel starts as fill.
    static std::shared_ptr<Texture2D> WithoutCopy(int width, int height, Color32 fill, bool mipmaps = false);

    // Rows run bottom-up, as texture coordinates do: (0, 0) is the lower-left pixel.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }
    // Bilinear sample at u, v in 0..1 (wrapped or clamped by wrapMode).
    Color GetPixelBilinear(float u, float v) const;
    void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, c.ToColor32()); }
    void SetPixel32(int x, int y, Color32 c);
    void Fill(const Color& c);
    // Writes a block of w x h pixels at x, y (rows bottom-up; parts outside the texture are left
    // out). Like SetPixel it is sent with the next Apply or ApplyRegion.
    void SetPixelBlock(int x, int y, int w, int h, const Color32* block);
    bool hasCopy() const { return hasCopy_; }
    // Frees the CPU copy after each upload; `repaint` gives the same pixels again (width x height,
    // rows bottom-up) when they are read or uploaded anew. Any edit keeps the copy from then on.
    void ReleaseCopyAfterUpload(std::function<std::vector<Color32>()> repaint);
    // True while the copy is let go (until the next read).
    bool copyReleased() const { return released_; }
    // Empty without a CPU copy.
    const std::vector<Color32>& pixels() const {
        Repaint();
        return pixels_;
    }
    std::vector<Color32>& mutablePixels() {
        Edit();
        return pixels_;
    }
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
    // Without a CPU copy: the colour of unwritten pixels, and the blocks written since the upload.
    struct Block {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<Color32> pixels;
    };
    Color32 fill() const { return fill_; }
    const std::vector<Block>& pendingBlocks() const { return blocks_; }

    bool mipmaps() const { return mipmaps_; }

    // Shared 1x1 textures for materials without one.
    static std::shared_ptr<Texture2D> whiteTexture();
    static std::shared_ptr<Texture2D> blackTexture();

private:
    int Wrap(int v, int size) const;
    void Repaint() const;  // brings a released copy back
    void Edit();           // before a change: the copy is back and stays
    mutable std::vector<Color32> pixels_;
    bool hasCopy_ = true;
    std::function<std::vector<Color32>()> repaint_;
    mutable bool released_ = false;
    Color32 fill_{255, 255, 255, 255};
    mutable std::vector<Block> blocks_;
    bool mipmaps_ = true;
    mutable bool dirtyAll_ = true;
    mutable int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;  // empty when x0 >= x1
};

}  // namespace kv

#pragma once
// One texture holding the UI's small sprites and every glyph drawn so far, so that a whole HUD goes
// out in a handful of draw calls. Packed in shelves with a one-texel apron; when it fills up it grows
// (once, to keep memory low on phones) or is emptied and refilled.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/Font.h"
#include "platform/render/Texture2D.h"

namespace kv {

struct AtlasRect {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 is the bottom edge
};

struct AtlasGlyph {
    AtlasRect rect;
    int width = 0, height = 0;
    int xOffset = 0, yOffset = 0;  // pixels from the pen to the glyph's top-left, y down
    float advance = 0.0f;          // pixels
};

class UiAtlas {
public:
    explicit UiAtlas(int size = 1024, int maxSize = 2048);

    std::shared_ptr<Texture2D> texture() const { return texture_; }
    // A white texel block for plain colour quads.
    AtlasRect white() const { return white_; }
    // False when the sprite is too big for the atlas (draw it from its own texture) or it is full.
    bool FindSprite(const Texture2D& sprite, AtlasRect* out);
    // Null when the atlas is full this frame.
    const AtlasGlyph* FindGlyph(const Font& font, int fontId, uint32_t codepoint, int pixelSize);
    // True once something did not fit; Reset() before the next frame's build.
    bool full() const { return full_; }
    void Reset();
    // Doubles the texture (up to the maximum) and empties it; false when it is already at the maximum.
    bool Grow();
    // Marks the texture for upload when it changed.
    void Commit();
    int size() const { return size_; }
    static constexpr int kMaxSpriteSide = 256;  // texels; larger sprites keep their own texture

private:
    bool Allocate(int w, int h, int* x, int* y);
    AtlasRect RectOf(int x, int y, int w, int h) const;

    int size_;
    int maxSize_;
    std::shared_ptr<Texture2D> texture_;
    AtlasRect white_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    bool dirtyAll_ = true;
    int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;
    void MarkDirty(int x, int y, int w, int h);
    bool full_ = false;
    struct SpriteEntry {
        uint64_t version;
        AtlasRect rect;
    };
    std::unordered_map<const Texture2D*, SpriteEntry> sprites_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
};

}  // namespace kv

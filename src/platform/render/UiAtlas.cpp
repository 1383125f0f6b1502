/*
 * Packs small sprites and glyph bitmaps into one square texture, left to right along horizontal
 * shelves. A lookup returns a cached rect, or finds a place, writes the texels and widens the
 * dirty rectangle that Commit later uploads. Rects are kept as fractions of the current size, so
 * Reset and Grow empty both caches, and rects handed out earlier must not be used after them.
 */
#include "platform/render/UiAtlas.h"

#include <algorithm>
#include <vector>

namespace kv {

// Only the card reads the atlas: it keeps no CPU copy, and what is packed goes up block by block.
UiAtlas::UiAtlas(int size, int maxSize)
    : size_(size),
      maxSize_(std::max(size, maxSize)),
      texture_(Texture2D::WithoutCopy(size, size, Color32(255, 255, 255, 0))) {
    texture_->name = "ui atlas";
    texture_->wrapMode = TextureWrapMode::Clamp;
    texture_->filterMode = FilterMode::Bilinear;
    Reset();
}

void UiAtlas::Reset() {
    // Transparent white, not transparent black, so filtering at a glyph's edge fades alpha without
    // darkening the colour.
    texture_->Fill(Color(1.0f, 1.0f, 1.0f, 0.0f));
    sprites_.clear();
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
    full_ = false;
    // The next Commit uploads the whole texture, so a dirty rectangle left from before needs no
    // clearing here.
    dirtyAll_ = true;
    int x, y;
    // On an empty atlas the block lands at (1, 1), which takes a side of at least 6 with the
    // apron. At size 1024 the sample point is then 3/1024 on both axes.
    Allocate(4, 4, &x, &y);
    const std::vector<Color32> white(16, Color32(255, 255, 255, 255));
    texture_->SetPixelBlock(x, y, 4, 4, white.data());
    // Sample the middle of the block so filtering never reaches the transparent surround.
    white_ = {(x + 2.0f) / size_, (y + 2.0f) / size_, (x + 2.0f) / size_, (y + 2.0f) / size_};
}

bool UiAtlas::Grow() {
    if (size_ >= maxSize_) return false;
    // The last step may be less than a doubling: 1500 with a maximum of 2048 gives 2048.
    size_ = std::min(size_ * 2, maxSize_);
    texture_->Resize(size_, size_);
    Reset();
    return true;
}

// Places the block on the current shelf or opens a new one above it. The position returned is
// inside the apron, so callers may write one texel beyond w and h on all sides.
bool UiAtlas::Allocate(int w, int h, int* x, int* y) {
    w += 2, h += 2;  // apron
    // Too large even for an empty atlas, so full_ stays as it is: a Reset would not help.
    if (w > size_ || h > size_) return false;
    // At size 1024 with shelfX_ 1000, a 30-wide item needs 32, so it starts a new shelf above the
    // tallest item of this one.
    if (shelfX_ + w > size_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h > size_) {
        full_ = true;
        return false;
    }
    *x = shelfX_ + 1;
    *y = shelfY_ + 1;
    shelfX_ += w;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

AtlasRect UiAtlas::RectOf(int x, int y, int w, int h) const {
    float s = static_cast<float>(size_);
    return {x / s, y / s, (x + w) / s, (y + h) / s};
}

bool UiAtlas::FindSprite(const Texture2D& sprite, AtlasRect* out) {
    auto it = sprites_.find(&sprite);
    // A changed version gets a fresh place; its old texels stay in use until the next Reset.
    if (it != sprites_.end() && it->second.version == sprite.version()) {
        *out = it->second.rect;
        return true;
    }
    int w = sprite.width(), h = sprite.height();
    if (w > kMaxSpriteSide || h > kMaxSpriteSide) return false;
    int x, y;
    if (!Allocate(w, h, &x, &y)) return false;
    // Copy with the edge texels repeated into the apron, so bilinear filtering stays inside.
    std::vector<Color32> block(static_cast<size_t>(w + 2) * (h + 2));
    for (int j = -1; j <= h; ++j)
        for (int i = -1; i <= w; ++i)
            block[static_cast<size_t>(j + 1) * (w + 2) + (i + 1)] =
                sprite.GetPixel32(std::clamp(i, 0, w - 1), std::clamp(j, 0, h - 1));
    texture_->SetPixelBlock(x - 1, y - 1, w + 2, h + 2, block.data());
    MarkDirty(x - 1, y - 1, w + 2, h + 2);
    AtlasRect r = RectOf(x, y, w, h);
    sprites_[&sprite] = {sprite.version(), r};
    *out = r;
    return true;
}

const AtlasGlyph* UiAtlas::FindGlyph(const Font& font, int fontId, uint32_t codepoint, int pixelSize) {
    // Font id from bit 48, pixel size in bits 32 to 47, code point below. Pixel sizes must stay
    // under 65536 or they run into the font id.
    uint64_t key =
        (static_cast<uint64_t>(fontId) << 48) | (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
    auto it = glyphs_.find(key);
    // Map nodes do not move on insertion, so the pointer stays good until Reset.
    if (it != glyphs_.end()) return &it->second;
    GlyphBitmap bmp = font.Rasterize(codepoint, static_cast<float>(pixelSize));
    AtlasGlyph g;
    g.width = bmp.width, g.height = bmp.height, g.xOffset = bmp.xOffset, g.yOffset = bmp.yOffset;
    g.advance = font.Advance(codepoint, static_cast<float>(pixelSize));
    // A glyph without pixels, such as a space, takes no room but is cached for its advance.
    if (bmp.width > 0) {
        int x, y;
        // Nothing is cached on failure, so the glyph is tried again after a Reset.
        if (!Allocate(bmp.width, bmp.height, &x, &y)) return nullptr;
        // Glyph rows come top-down; texture rows run bottom-up.
        std::vector<Color32> block(static_cast<size_t>(bmp.width) * bmp.height);
        for (int j = 0; j < bmp.height; ++j)
            for (int i = 0; i < bmp.width; ++i) {
                uint8_t a = bmp.alpha[static_cast<size_t>(j) * bmp.width + i];
                block[static_cast<size_t>(bmp.height - 1 - j) * bmp.width + i] = Color32(255, 255, 255, a);
            }
        // The apron is not written: it keeps the transparent white from Reset, which lets glyph
        // edges fade out.
        texture_->SetPixelBlock(x, y, bmp.width, bmp.height, block.data());
        g.rect = RectOf(x, y, bmp.width, bmp.height);
        MarkDirty(x, y, bmp.width, bmp.height);
    }
    return &glyphs_.emplace(key, g).first->second;
}

void UiAtlas::MarkDirty(int x, int y, int w, int h) {
    // An empty rectangle is replaced, not merged, or its zeros would stretch the region to the
    // origin.
    if (dirtyX0_ >= dirtyX1_) {
        dirtyX0_ = x, dirtyY0_ = y, dirtyX1_ = x + w, dirtyY1_ = y + h;
        return;
    }
    dirtyX0_ = std::min(dirtyX0_, x), dirtyY0_ = std::min(dirtyY0_, y);
    dirtyX1_ = std::max(dirtyX1_, x + w), dirtyY1_ = std::max(dirtyY1_, y + h);
}

void UiAtlas::Commit() {
    if (dirtyAll_)
        texture_->Apply();
    else if (dirtyX0_ < dirtyX1_)
        texture_->ApplyRegion(dirtyX0_, dirtyY0_, dirtyX1_ - dirtyX0_, dirtyY1_ - dirtyY0_);
    dirtyAll_ = false;
    dirtyX0_ = dirtyY0_ = dirtyX1_ = dirtyY1_ = 0;
}

}  // namespace kv

/*
 * Holds an image's pixels on the CPU and records what the next upload must send. Edits change the
 * pixels or queue blocks, Apply or ApplyRegion raises the version, and MarkUploaded clears the
 * record afterwards. The copy may be kept, absent (a fill colour and queued blocks), or released
 * and repainted on demand. Whatever changes the pixels must also drop repaint_, through Edit or
 * directly, or a later repaint would undo the change.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace kv {

Texture2D::Texture2D(int width, int height, bool mipmaps) : mipmaps_(mipmaps) {
    Resize(width, height);
    filterMode = mipmaps ? FilterMode::Trilinear : FilterMode::Bilinear;
}

std::shared_ptr<Texture2D> Texture2D::WithoutCopy(int width, int height, Color32 fill, bool mipmaps) {
    // Starts at 1x1 and clears hasCopy_ before the real Resize, which would otherwise allocate the
    // full pixel array: 16 MB for 2048x2048.
    auto t = std::make_shared<Texture2D>(1, 1, mipmaps);
    t->hasCopy_ = false;
    t->pixels_ = {};
    t->fill_ = fill;
    t->Resize(width, height);
    return t;
}

void Texture2D::ReleaseCopyAfterUpload(std::function<std::vector<Color32>()> repaint) {
    if (!hasCopy_) return;
    // A released copy comes back through the old function before that is replaced, so an empty
    // `repaint` just ends the releasing.
    Repaint();
    repaint_ = std::move(repaint);
}

void Texture2D::Repaint() const {
    if (!released_) return;
    // Cleared first, so a repaint function that reads this texture does not recurse.
    released_ = false;
    pixels_ = repaint_();
    // A result of the wrong length is cut or padded with white, keeping every index below width x
    // height valid.
    pixels_.resize(static_cast<size_t>(width_) * height_, Color32(255, 255, 255, 255));
}

void Texture2D::Edit() {
    // Must precede dropping repaint_, which it calls. Without repaint_, MarkUploaded no longer
    // frees the copy.
    Repaint();
    repaint_ = nullptr;
}

// Discards the contents even at an unchanged size: the pixels turn white, or the fill colour
// without a copy. It raises the version itself, so no Apply is needed.
void Texture2D::Resize(int width, int height) {
    repaint_ = nullptr;
    released_ = false;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    if (hasCopy_) pixels_.assign(static_cast<size_t>(width_) * height_, Color32(255, 255, 255, 255));
    blocks_.clear();
    dirtyAll_ = true;
    Touch();
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (!hasCopy_) return fill_;
    Repaint();
    x = Wrap(x, width_);
    y = Wrap(y, height_);
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    // Writes outside the texture are dropped, whereas reads wrap or clamp.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (!hasCopy_) {
        SetPixelBlock(x, y, 1, 1, &c);
        return;
    }
    Edit();
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

void Texture2D::Fill(const Color& c) {
    if (!hasCopy_) {
        fill_ = c.ToColor32();
        // Blocks still waiting are dropped, or they would be uploaded over the new fill.
        blocks_.clear();
        dirtyAll_ = true;
        return;
    }
    Edit();
    std::fill(pixels_.begin(), pixels_.end(), c.ToColor32());
}

void Texture2D::SetPixelBlock(int x, int y, int w, int h, const Color32* block) {
    // Clips to the texture while the source keeps its row length w. At x = -2 with w = 5, each row
    // skips 2 pixels and copies 3.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    if (x0 >= x1 || y0 >= y1) return;
    if (hasCopy_) {
        Edit();
        for (int j = y0; j < y1; ++j)
            std::copy_n(block + static_cast<size_t>(j - y) * w + (x0 - x), x1 - x0,
                        pixels_.begin() + static_cast<long>(j) * width_ + x0);
        return;
    }
    // The queued block owns its pixels, so the caller's buffer need not last until the upload.
    Block b{x0, y0, x1 - x0, y1 - y0, {}};
    b.pixels.reserve(static_cast<size_t>(b.width) * b.height);
    for (int j = y0; j < y1; ++j) {
        const Color32* row = block + static_cast<size_t>(j - y) * w + (x0 - x);
        b.pixels.insert(b.pixels.end(), row, row + b.width);
    }
    blocks_.push_back(std::move(b));
}

void Texture2D::SetPixels32(std::vector<Color32> pixels) {
    if (!hasCopy_ || pixels.size() != static_cast<size_t>(width_) * height_) return;
    // No repaint is needed first, since every pixel is replaced.
    repaint_ = nullptr;
    released_ = false;
    pixels_ = std::move(pixels);
}

int Texture2D::Wrap(int v, int size) const {
    if (wrapMode == TextureWrapMode::Clamp) return std::clamp(v, 0, size - 1);
    // The remainder keeps the sign of v: for size 4, -1 stays -1 and becomes 3 below.
    v %= size;
    return v < 0 ? v + size : v;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at halves: with width 4, u = 0.5 gives 1.5, an equal mix of pixels 1 and
    // 2. At u = 0 it is -0.5, so floor is needed to reach pixel -1, which Wrap resolves.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

void Texture2D::ApplyRegion(int x, int y, int w, int h) {
    int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
    int x1 = std::clamp(x + w, 0, width_), y1 = std::clamp(y + h, 0, height_);
    if (x0 >= x1 || y0 >= y1) return;
    // Regions merge into one bounding box: 8x8 blocks at x = 0 and x = 100 on the same row give
    // 108x8.
    if (dirtyX0_ >= dirtyX1_) {
        dirtyX0_ = x0, dirtyY0_ = y0, dirtyX1_ = x1, dirtyY1_ = y1;
    } else {
        dirtyX0_ = std::min(dirtyX0_, x0), dirtyY0_ = std::min(dirtyY0_, y0);
        dirtyX1_ = std::max(dirtyX1_, x1), dirtyY1_ = std::max(dirtyY1_, y1);
    }
    Touch();
}

void Texture2D::DirtyRegion(int* x, int* y, int* w, int* h) const {
    *x = dirtyX0_, *y = dirtyY0_;
    *w = std::max(0, dirtyX1_ - dirtyX0_), *h = std::max(0, dirtyY1_ - dirtyY0_);
}

void Texture2D::MarkUploaded() const {
    if (repaint_ && !released_) {
        released_ = true;
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<Color32>().swap(pixels_);
    }
    blocks_.clear();
    dirtyAll_ = false;
    dirtyX0_ = dirtyY0_ = dirtyX1_ = dirtyY1_ = 0;
}

std::shared_ptr<Texture2D> Texture2D::whiteTexture() {
    // Needs no Fill, because Resize makes new pixels white.
    static std::shared_ptr<Texture2D> t = [] {
        auto w = std::make_shared<Texture2D>(1, 1, false);
        w->name = "white";
        return w;
    }();
    return t;
}

std::shared_ptr<Texture2D> Texture2D::blackTexture() {
    static std::shared_ptr<Texture2D> t = [] {
        auto b = std::make_shared<Texture2D>(1, 1, false);
        b->Fill(Color::black);
        b->name = "black";
        return b;
    }();
    return t;
}

}  // namespace kv

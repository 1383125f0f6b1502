#pragma once
// Turns the UI widget model into batched triangles (internal to the renderer, and GL-free so the
// batching can be tested without a GPU). Screen pixels with y up. A batch breaks only where the
// texture or the clip rect changes; sprites and glyphs share the atlas, so a HUD costs a few draws.
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/StreamVertex.h"
#include "platform/render/TextLayout.h"
#include "platform/render/UiAtlas.h"
#include "platform/ui/Canvas.h"

namespace kv {

class Graphic;
class Image;
class RawImage;
class Text;
class Dropdown;
class World;
struct Sprite;

struct UiBatch {
    const Texture* texture = nullptr;  // null: the atlas
    bool clipped = false;
    Rect clip;  // pixels, y up
    size_t firstIndex = 0;
    size_t indexCount = 0;
};

class UiGeometry {
public:
    UiGeometry(UiAtlas& atlas, TextFonts fonts) : atlas_(atlas), fonts_(fonts) {}

    // Everything the world's screen-space canvases show, back to front, then an open drop-down.
    void Build(World& world);
    void Clear();

    const std::vector<StreamVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    int quadCount() const { return quads_; }
    // Some glyph or sprite did not fit in the atlas this frame.
    bool atlasOverflow() const { return overflow_; }

    // Pieces, public for the tests.
    void AddCanvas(const Canvas& canvas);
    void AddGraphic(const Canvas::DrawItem& item, float canvasScale, const Color& tint);

private:
    struct Corner {
        Vector2 p;  // pixels
        Vector2 uv;
    };
    void AddImage(const Image& img, const Affine2& toPx, const Rect& rect, const Color& c);
    void AddRawImage(const RawImage& img, const Affine2& toPx, const Rect& rect, const Color& c);
    void AddText(const Text& text, const Affine2& toPx, const Rect& rect, const Color& tint);
    void AddCaret(const Text& text, const Affine2& toPx, const Rect& rect, const Color& c);
    void AddDropdownList(const Dropdown& d);
    // The nine cells of a bordered sprite over rect; with clip, only their parts inside it (a bar
    // filled part way keeps its rounded ends instead of stretching them).
    void AddSliced(const Sprite& s, const AtlasRect& uv, const Affine2& toPx, const Rect& rect,
                   const Color& c, const Rect* clip = nullptr);
    void AddTiled(const Sprite& s, const AtlasRect& uv, const Affine2& toPx, const Rect& rect,
                  const Color& c);
    void AddFilled(const Image& img, const AtlasRect& uv, const Affine2& toPx, const Rect& rect,
                   const Color& c);
    void AddRect(const Affine2& toPx, const Rect& rect, const AtlasRect& uv, const Color& c);
    void AddPolygon(const std::vector<Corner>& fan, const Color& c);  // convex, fanned from [0]
    void SetBatch(const Texture* texture);
    const Sprite* FindSprite(const std::string& name);

    UiAtlas& atlas_;
    TextFonts fonts_;
    std::vector<StreamVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiBatch> batches_;
    bool clipped_ = false;
    Rect clip_;
    Vector2 offset_;  // pixels added to every vertex (drop shadows)
    bool colorOverride_ = false;
    Color overrideColor_;
    int quads_ = 0;
    bool overflow_ = false;
    std::vector<const Graphic*> caretTexts_;
    std::unordered_set<std::string> warned_;
};

}  // namespace kv

#pragma once
// Lays out styled text runs into glyph quads (internal to the renderer): word wrap at the box
// width, the nine anchors, line spacing, bold from the bold face and italic by shearing.
// Coordinates are pixels with y up; glyphs come out of the UI atlas.
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/Font.h"
#include "platform/render/UiAtlas.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextAnchor.h"

namespace kv {

struct LaidGlyph {
    Vector2 min, max;  // quad corners, pixels, y up
    AtlasRect uv;
    Color color;
    float shear = 0.0f;  // pixels the top edge leans right (italic)
};

struct TextBox {
    Rect rect;  // pixels, y up
    TextAnchor anchor = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool wrap = true;
    bool snapToPixels = true;  // crisp at 1:1; off when the text is rotated or scaled in 3-D
    float pixelScale = 1.0f;   // pixels per font-size unit
};

struct TextFonts {
    const Font* regular = nullptr;
    const Font* bold = nullptr;
};

class TextLayout {
public:
    // Glyphs for the runs; returns false when the atlas ran full (draw again next frame).
    static bool Layout(const std::vector<TextRun>& runs, const TextBox& box, const TextFonts& fonts,
                       UiAtlas& atlas, std::vector<LaidGlyph>* out, Vector2* extent = nullptr);
    // The size a glyph of a font size is rasterised at: exact when small, in steps when large,
    // so zooming text does not fill the atlas with every size in between.
    static int RasterSize(float pixels);
};

}  // namespace kv

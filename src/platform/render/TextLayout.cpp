/*
 * Turns styled runs into placed glyph quads in three passes. Flatten decodes the runs into one
 * array of characters with font, size and advance. BreakLines cuts that array into index ranges
 * and measures each line. Layout then places the lines by the anchor and asks the atlas for each
 * visible glyph. Positions follow the exact pixel size, while glyph images come at the rounded
 * size from RasterSize and are scaled to fit.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

struct Char {
    uint32_t cp;
    const Font* font;
    int fontId;
    float px;  // exact pixel size
    Color color;
    bool italic;
    float advance = 0.0f;
};

struct Line {
    size_t begin = 0, end = 0;  // into chars
    float width = 0.0f;
    float ascent = 0.0f, descent = 0.0f, height = 0.0f;
};

bool IsSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t';
}

std::vector<Char> Flatten(const std::vector<TextRun>& runs, const TextBox& box, const TextFonts& fonts) {
    std::vector<Char> out;
    for (const TextRun& r : runs) {
        // Bold text falls back to the regular face, and to font id 0, when there is no bold one.
        const Font* f = r.style.bold && fonts.bold ? fonts.bold : fonts.regular;
        int id = f == fonts.bold && r.style.bold ? 1 : 0;
        float px = std::max(1.0f, r.style.size * box.pixelScale);
        for (size_t i = 0; i < r.text.size();) {
            uint32_t cp = Font::DecodeUtf8(r.text, i);
            if (cp == '\r') continue;
            if (cp != '\n' && !f->HasGlyph(cp) && cp != ' ') cp = '?';
            out.push_back({cp, f, id, px, r.style.color, r.style.italic});
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        Char& c = out[i];
        if (c.cp == '\n') continue;
        c.advance = c.font->Advance(c.cp, c.px);
        // Kerning is folded into the left character's advance, and only between neighbours of the
        // same font and size.
        if (i + 1 < out.size() && out[i + 1].font == c.font && out[i + 1].px == c.px)
            c.advance += c.font->Kerning(c.cp, out[i + 1].cp, c.px);
    }
    return out;
}

std::vector<Line> BreakLines(const std::vector<Char>& chars, const TextBox& box, float fallbackPx,
                             const Font* font) {
    std::vector<Line> lines;
    // Half a pixel of slack keeps rounding in the summed advances from wrapping a line that just
    // fits. Without wrapping, or with no width, only newlines break.
    float limit = box.wrap && box.rect.width > 0.0f ? box.rect.width + 0.5f : 1e30f;
    Line cur;
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < chars.size(); ++i) {
        const Char& c = chars[i];
        if (c.cp == '\n') {
            cur.end = i;
            lines.push_back(cur);
            cur = Line{i + 1, i + 1};
            lastSpace = SIZE_MAX;
            continue;
        }
        if (IsSpace(c.cp)) lastSpace = i;
        // Spaces may hang over the edge without causing a break. A line keeps at least one
        // character, however narrow the box.
        if (cur.width + c.advance > limit && i > cur.begin && !IsSpace(c.cp)) {
            // Cuts at the last space, or in mid-word if there is none. With advances of 10 and a
            // limit of 50.5, "ab cdef" overflows at 'e' (i = 5): the cut is the space at 2, the
            // line is "ab", and the next starts at 3 with width 20 for "cd".
            size_t cut = lastSpace != SIZE_MAX && lastSpace > cur.begin ? lastSpace : i;
            cur.end = cut;
            lines.push_back(cur);
            size_t next = cut < i && IsSpace(chars[cut].cp) ? cut + 1 : cut;
            cur = Line{next, next};
            cur.width = 0.0f;
            for (size_t k = next; k < i; ++k) cur.width += chars[k].advance;
            lastSpace = SIZE_MAX;
        }
        cur.width += c.advance;
    }
    // The last line is added even when empty, so empty text still yields one line.
    cur.end = chars.size();
    lines.push_back(cur);
    for (Line& l : lines) {
        // Trailing spaces do not count towards alignment.
        float w = 0.0f;
        size_t e = l.end;
        while (e > l.begin && IsSpace(chars[e - 1].cp)) --e;
        for (size_t k = l.begin; k < e; ++k) w += chars[k].advance;
        l.width = w;
        float px = fallbackPx;
        const Font* f = font;
        l.ascent = l.descent = l.height = 0.0f;
        for (size_t k = l.begin; k < l.end; ++k) {
            l.ascent = std::max(l.ascent, chars[k].font->Ascent(chars[k].px));
            l.descent = std::min(l.descent, chars[k].font->Descent(chars[k].px));
            l.height = std::max(l.height, chars[k].font->LineHeight(chars[k].px));
        }
        // A line without characters takes its height from the fallback font and size, so blank
        // lines keep their space.
        if (l.height == 0.0f) {
            l.ascent = f->Ascent(px), l.descent = f->Descent(px), l.height = f->LineHeight(px);
        }
        l.height *= box.lineSpacing;
    }
    return lines;
}

}  // namespace

// Sizes up to 48 are exact, up to 96 even, and above that multiples of four, limited to 4..192. So
// 50.6 rounds to 51 and becomes 52, 101 becomes 100, and 300 becomes 192.
int TextLayout::RasterSize(float pixels) {
    int px = static_cast<int>(std::lround(pixels));
    if (px > 96)
        px = (px + 2) / 4 * 4;
    else if (px > 48)
        px = (px + 1) / 2 * 2;
    return std::clamp(px, 4, 192);
}

bool TextLayout::Layout(const std::vector<TextRun>& runs, const TextBox& box, const TextFonts& fonts,
                        UiAtlas& atlas, std::vector<LaidGlyph>* out, Vector2* extent) {
    if (!fonts.regular) return true;
    std::vector<Char> chars = Flatten(runs, box, fonts);
    float basePx = runs.empty() ? 14.0f * box.pixelScale : runs.front().style.size * box.pixelScale;
    std::vector<Line> lines = BreakLines(chars, box, basePx, fonts.regular);
    float total = 0.0f, widest = 0.0f;
    for (auto& l : lines) total += l.height, widest = std::max(widest, l.width);
    // Written before the empty check, so empty text measures one blank line high.
    if (extent) *extent = {widest, total};
    if (chars.empty()) return true;

    // Relies on TextAnchor listing its values row by row from the upper left, three to a row.
    int a = static_cast<int>(box.anchor);
    int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const Rect& r = box.rect;
    // Top edge of the whole text, y up. For a box from 0 to 100 and a total of 40 it is 100, 70 or
    // 40.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + total * 0.5f : r.yMin() + total;
    auto snap = [&](float v) { return box.snapToPixels ? std::round(v) : v; };
    bool ok = true;
    float y = top;
    for (const Line& l : lines) {
        // Dividing by lineSpacing gives back the font's own line height, whose spare space is
        // split above and below. With ascent 16, descent -4 and line height 24 the spare is 4, so
        // y = 100 gives baseline 82. Extra line spacing falls below the line.
        float baseline = snap(y - l.ascent - (l.height / box.lineSpacing - (l.ascent - l.descent)) * 0.5f);
        float x = col == 0 ? r.xMin() : col == 1 ? r.center().x - l.width * 0.5f : r.xMax() - l.width;
        x = snap(x);
        for (size_t k = l.begin; k < l.end; ++k) {
            const Char& c = chars[k];
            if (!IsSpace(c.cp)) {
                int raster = RasterSize(c.px);
                const AtlasGlyph* g = atlas.FindGlyph(*c.font, c.fontId, c.cp, raster);
                if (!g) {
                    // The pass goes on after a miss, so the other glyphs are still emitted in
                    // their right places.
                    ok = false;
                } else if (g->width > 0) {
                    float s = c.px / raster;
                    // Only the drawn position is rounded; x keeps its fraction, so rounding errors
                    // do not add up along the line.
                    float gx = (box.snapToPixels && s == 1.0f) ? std::round(x) : x;
                    LaidGlyph lg;
                    // The glyph's yOffset runs downwards from the baseline, hence the subtraction:
                    // offset -12 and height 15 on baseline 82 span 79 to 94.
                    lg.min = {gx + g->xOffset * s, baseline - (g->yOffset + g->height) * s};
                    lg.max = {gx + (g->xOffset + g->width) * s, baseline - g->yOffset * s};
                    lg.uv = g->rect;
                    lg.color = c.color;
                    lg.shear = c.italic ? (lg.max.y - lg.min.y) * 0.2f : 0.0f;
                    out->push_back(lg);
                }
            }
            x += c.advance;
        }
        y -= l.height;
    }
    return ok;
}

}  // namespace kv

#pragma once
// A TrueType font (stb_truetype underneath): metrics and glyph bitmaps at any pixel size.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kv {

struct GlyphBitmap {
    std::vector<uint8_t> alpha;  // rows top-down
    int width = 0, height = 0;
    int xOffset = 0, yOffset = 0;  // pixels from the pen position to the top-left, y down
};

class Font {
public:
    // Null with a sentence in error when the file is missing or not a font.
    static std::unique_ptr<Font> Load(const std::string& path, std::string* error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }
    // Pixel metrics for a font size in pixels (the em square).
    float Ascent(float px) const;
    float Descent(float px) const;  // negative, below the baseline
    float LineHeight(float px) const;
    float Advance(uint32_t codepoint, float px) const;
    float Kerning(uint32_t left, uint32_t right, float px) const;
    bool HasGlyph(uint32_t codepoint) const;
    GlyphBitmap Rasterize(uint32_t codepoint, float px) const;

    // Next code point of UTF-8 text at i (advancing i); malformed bytes give U+FFFD.
    static uint32_t DecodeUtf8(const std::string& s, size_t& i);

private:
    Font() = default;
    int GlyphIndex(uint32_t codepoint) const;
    float Scale(float px) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    mutable std::unordered_map<uint32_t, int> glyphs_;
};

}  // namespace kv

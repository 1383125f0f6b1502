/*
 * Loads a font file and answers metric, glyph and UTF-8 queries through stb_truetype. Load gets
 * the bytes by mapping or reading, then lets the library parse them in place, so Impl keeps them
 * for as long as the font lives. Metrics are stored in font units and scaled to pixels on each
 * call. Lookups by code point go through one glyph index cache, which fills inside const methods,
 * so threads sharing a Font need their own locking.
 */
#include "platform/render/Font.h"

#include <stb/stb_truetype.h>

#include <fstream>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define KV_FONT_MAP 1
#endif

namespace kv {

// The font file's bytes, mapped where the system can (only the pages of the tables and glyphs in
// use are ever read in, and they are shared with every other user of the file), else read.
struct Font::Impl {
    std::vector<unsigned char> data;
    void* mapped = nullptr;
    size_t size = 0;
    // Keeps a pointer into the bytes above, which must not move or be released while it is in use.
    stbtt_fontinfo info;
    int ascent = 0, descent = 0, lineGap = 0;

    ~Impl() {
#ifdef KV_FONT_MAP
        if (mapped) munmap(mapped, size);
#endif
    }
    const unsigned char* bytes() const {
        return mapped ? static_cast<const unsigned char*>(mapped) : data.data();
    }
    // False means nothing was mapped, and the caller reads the file instead.
    bool Map(const std::string& path) {
#ifdef KV_FONT_MAP
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        // mmap rejects a length of zero, so an empty file is not mapped.
        if (fstat(fd, &st) == 0 && st.st_size > 0) {
            void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            // MAP_FAILED is not null; storing it unchecked would make bytes() and the destructor
            // treat it as a mapping.
            if (p != MAP_FAILED) mapped = p, size = static_cast<size_t>(st.st_size);
        }
        // The mapping stays valid after the descriptor is closed.
        close(fd);
#endif
        return mapped != nullptr;
    }
    void Read(std::ifstream& in) {
        in.seekg(0, std::ios::end);
        std::streamoff n = in.tellg();
        in.seekg(0, std::ios::beg);
        if (n <= 0) return;
        data.resize(static_cast<size_t>(n));
        // A short read drops everything, leaving size 0, which Load reports as not a font.
        if (!in.read(reinterpret_cast<char*>(data.data()), n)) data.clear();
        size = data.size();
    }
};

// Defined here because the unique_ptr needs the complete Impl to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "The font file " + path + " is missing (install fonts-dejavu-core).";
        return nullptr;
    }
    std::unique_ptr<Font> f(new Font());
    f->impl_ = std::make_unique<Impl>();
    if (!f->impl_->Map(path)) f->impl_->Read(in);
    f->path_ = path;
    const unsigned char* bytes = f->impl_->bytes();
    // An empty file skips the library call, which would read a header that is not there.
    int offset = f->impl_->size == 0 ? -1 : stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&f->impl_->info, bytes, offset)) {
        if (error) *error = "The font file " + path + " is not a TrueType font.";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
    return f;
}

float Font::Scale(float px) const {
    // Pixels per font unit. In a font of 2048 units per em, 16 px gives 1/128, so an ascent of
    // 1920 units becomes 15 px.
    return stbtt_ScaleForMappingEmToPixels(&impl_->info, px);
}
float Font::Ascent(float px) const {
    return impl_->ascent * Scale(px);
}
float Font::Descent(float px) const {
    return impl_->descent * Scale(px);
}
float Font::LineHeight(float px) const {
    // Descent is negative, so subtracting it adds the part below the baseline.
    return (impl_->ascent - impl_->descent + impl_->lineGap) * Scale(px);
}

int Font::GlyphIndex(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    int g = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
    // Misses are cached as well: index 0 is the font's missing-glyph shape, which HasGlyph tests
    // for.
    glyphs_.emplace(codepoint, g);
    return g;
}

bool Font::HasGlyph(uint32_t codepoint) const {
    return GlyphIndex(codepoint) != 0;
}

float Font::Advance(uint32_t codepoint, float px) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, GlyphIndex(codepoint), &adv, &lsb);
    return adv * Scale(px);
}

float Font::Kerning(uint32_t left, uint32_t right, float px) const {
    return stbtt_GetGlyphKernAdvance(&impl_->info, GlyphIndex(left), GlyphIndex(right)) * Scale(px);
}

GlyphBitmap Font::Rasterize(uint32_t codepoint, float px) const {
    GlyphBitmap g;
    float s = Scale(px);
    int x0, y0, x1, y1;
    int glyph = GlyphIndex(codepoint);
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, s, s, &x0, &y0, &x1, &y1);
    g.width = x1 - x0, g.height = y1 - y0, g.xOffset = x0, g.yOffset = y0;
    // Glyphs without ink, such as a space, have an empty box; they return no pixels but still have
    // an advance.
    if (g.width <= 0 || g.height <= 0) {
        g.width = g.height = 0;
        return g;
    }
    g.alpha.assign(static_cast<size_t>(g.width) * g.height, 0);
    stbtt_MakeGlyphBitmap(&impl_->info, g.alpha.data(), g.width, g.height, g.width, s, s, glyph);
    return g;
}

// i must be below s.size() on entry. It moves by at least one byte on every path, so a loop over
// the text ends.
uint32_t Font::DecodeUtf8(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return (++i, c);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // Catches a stray continuation byte and a sequence cut off by the end of the text. Skipping
    // just one byte lets decoding resume at the next valid lead byte.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask strips the length bits of the lead byte. For C3 A9, extra is 1 and the mask 0x1F,
    // giving 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace kv

/*
 * Converts float colours to and from bytes, HTML text and HSV. Parsed text becomes a Color32 first
 * and then a Color through the constructor that divides by 255. Formatting goes the other way
 * through ToColor32, so HDR values are clamped before they are printed. The HSV pair stays in
 * float and treats hue as six sectors of a wheel.
 */
#include "platform/math/Color.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace kv {

namespace {

// Clamping first keeps HDR or negative channels from wrapping in the cast. 0.5 becomes 127.5,
// which rounds to the even 128.
uint8_t ToByte(float c) {
    return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(c) * 255.0f));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads "RGB", "RGBA", "RRGGBB" or "RRGGBBAA" (no '#').
bool ParseHex(std::string_view hex, Color& out) {
    size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    bool shortForm = n <= 4;
    size_t channels = shortForm ? n : n / 2;
    // Alpha starts at 255 so that the forms without an alpha digit come out opaque.
    std::array<int, 4> v = {0, 0, 0, 255};
    for (size_t i = 0; i < channels; ++i) {
        if (shortForm) {
            int d = HexDigit(hex[i]);
            if (d < 0) return false;
            v[i] = d * 17;  // "f" means "ff"
        } else {
            int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            v[i] = hi * 16 + lo;
        }
    }
    // Written only once every digit has been accepted, which is what leaves out untouched on
    // failure.
    out = Color32(uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3]));
    return true;
}

// rgba is packed as 0xRRGGBBAA. Names must be lower case, because EqualsIgnoreCase folds only the
// text it is given.
struct NamedColor {
    const char* name;
    uint32_t rgba;
};

// The names rich-text tags accept.
constexpr NamedColor kNamed[] = {
    {"aqua", 0x00ffffff},   {"black", 0x000000ff},   {"blue", 0x0000ffff},     {"brown", 0xa52a2aff},
    {"clear", 0x00000000},  {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},
    {"gray", 0x808080ff},   {"green", 0x008000ff},   {"grey", 0x808080ff},     {"lightblue", 0xadd8e6ff},
    {"lime", 0x00ff00ff},   {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},
    {"olive", 0x808000ff},  {"orange", 0xffa500ff},  {"purple", 0x800080ff},   {"red", 0xff0000ff},
    {"silver", 0xc0c0c0ff}, {"teal", 0x008080ff},    {"white", 0xffffffff},    {"yellow", 0xffff00ff},
};

bool EqualsIgnoreCase(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (b[i] == '\0' || std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    // Rejects a text that is merely the start of a name, such as "gre" against "green".
    return b[i] == '\0';
}

}  // namespace

Color32 Color::ToColor32() const {
    return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)};
}

bool Color::TryParseHtml(std::string_view text, Color& out) {
    if (text.empty()) return false;
    if (text[0] == '#') return ParseHex(text.substr(1), out);
    for (const NamedColor& c : kNamed) {
        if (!EqualsIgnoreCase(text, c.name)) continue;
        // Each cast keeps the low byte of the shifted value: orange, 0xffa500ff, gives 255, 165,
        // 0, 255.
        out = Color32(uint8_t(c.rgba >> 24), uint8_t(c.rgba >> 16), uint8_t(c.rgba >> 8), uint8_t(c.rgba));
        return true;
    }
    return false;
}

std::string Color::ToHtmlRGB(const Color& c) {
    Color32 b = c.ToColor32();
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", b.r, b.g, b.b);
    return buf;
}

std::string Color::ToHtmlRGBA(const Color& c) {
    Color32 b = c.ToColor32();
    char buf[12];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", b.r, b.g, b.b, b.a);
    return buf;
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1.0f};
    // Any hue wraps into one turn: 1.25 becomes 0.25, so sector is 1.5, i is 1 and f is 0.5.
    float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
    int i = Mathf::Min(static_cast<int>(std::floor(sector)), 5);
    float f = sector - static_cast<float>(i);
    // p is the lowest channel, q falls from v to p across a sector and t rises from p to v.
    float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0:
            return {v, t, p, 1.0f};
        case 1:
            return {q, v, p, 1.0f};
        case 2:
            return {p, v, t, 1.0f};
        case 3:
            return {p, q, v, 1.0f};
        case 4:
            return {t, p, v, 1.0f};
        default:
            return {v, p, q, 1.0f};
    }
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float mx = Mathf::Max(Mathf::Max(c.r, c.g), c.b);
    float mn = Mathf::Min(Mathf::Min(c.r, c.g), c.b);
    float d = mx - mn;
    v = mx;
    s = mx > 0.0f ? d / mx : 0.0f;
    // Greys have no hue, and d is a divisor below.
    if (d <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sector;
    // The largest channel fixes the base sector (red 0, green 2, blue 4) and the other two shift
    // it by at most one.
    if (mx == c.r) {
        sector = (c.g - c.b) / d;
    } else if (mx == c.g) {
        sector = 2.0f + (c.b - c.r) / d;
    } else {
        sector = 4.0f + (c.r - c.g) / d;
    }
    // Reds leaning to blue have a negative sector: (1, 0, 0.5) gives -0.5, which wraps to a hue of
    // about 0.917.
    h = Mathf::Repeat(sector / 6.0f, 1.0f);
}

}  // namespace kv

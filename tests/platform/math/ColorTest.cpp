/*
 * Checks colour parsing, conversion between float and 8-bit channels, blending arithmetic and the
 * HSV round trip. Most tests are small tables or single expressions with exact expected values,
 * and the failing input is printed where a loop is used.
 */
#include <gtest/gtest.h>

#include "MathAsserts.h"
#include "platform/math/Math.h"

namespace kv {
namespace {

// Short forms double each digit, so "#f0a" reads as ff 00 aa, or 255, 0, 170. Without alpha digits
// the alpha is 255, and names ignore case.
TEST(ColorTest, ParsesHtmlColours) {
    struct Case {
        const char* text;
        Color32 expected;
    };
    const Case cases[] = {
        {"#FF0000", {255, 0, 0, 255}},  {"#00ff7f", {0, 255, 127, 255}},     {"#11223344", {17, 34, 51, 68}},
        {"#f0a", {255, 0, 170, 255}},   {"#f0a8", {255, 0, 170, 136}},       {"red", {255, 0, 0, 255}},
        {"Orange", {255, 165, 0, 255}}, {"LIME", {0, 255, 0, 255}},          {"grey", {128, 128, 128, 255}},
        {"clear", {0, 0, 0, 0}},        {"lightblue", {173, 216, 230, 255}},
    };
    for (const Case& c : cases) {
        Color out;
        ASSERT_TRUE(Color::TryParseHtml(c.text, out)) << c.text;
        EXPECT_EQ(out.ToColor32(), c.expected) << c.text;
    }
}

TEST(ColorTest, RejectsMalformedColoursAndKeepsTheOutput) {
    for (const char* bad :
         {"", "#", "#12345", "#1234567", "#GG0000", "FF0000", "reddish", "re", "#ff00ff00ff"}) {
        // Starting from a known colour shows whether a failed parse wrote anything, even a few
        // channels of a string that begins well.
        Color out = Color::cyan;
        EXPECT_FALSE(Color::TryParseHtml(bad, out)) << bad;
        EXPECT_EQ(out, Color::cyan) << bad;
    }
}

TEST(ColorTest, ConvertsToAndFrom8Bit) {
    // 0.5 * 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToColor32(), Color32(255, 128, 0, 255));
    EXPECT_EQ(Color(2, -1, 0.2f, 0.999f).ToColor32(), Color32(255, 0, 51, 255));  // clamped
    for (int v : {0, 1, 77, 128, 254, 255}) {
        Color32 c(uint8_t(v), uint8_t(255 - v), uint8_t(v), 255);
        EXPECT_EQ(Color(c).ToColor32(), c) << v;
    }
    EXPECT_EQ(Color::ToHtmlRGBA(Color(1, 0, 0.5f, 1)), "FF0080FF");
    EXPECT_EQ(Color::ToHtmlRGB(Color::white), "FFFFFF");
    EXPECT_EQ(Color32(1, 2, 3, 4).rgba(), 0x01020304u);
    // Alpha meets the same half: 255 * 0.5 = 127.5 becomes 128.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(200, 100, 50, 255), 0.5f),
              Color32(100, 50, 25, 128));
}

TEST(ColorTest, ArithmeticAndBlending) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3.0f), Color::white);
    EXPECT_EQ(Color::white * Color(0.5f, 0.25f, 1, 0.5f), Color(0.5f, 0.25f, 1, 0.5f));
    // Sums are not clamped, and alpha is added like the other channels: 1 + 1 = 2.
    EXPECT_EQ(Color::red + Color::blue, Color(1, 0, 1, 2));
    EXPECT_EQ(Color::white * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_NE(Color::red, Color::magenta);
    EXPECT_EQ(Color::gray, Color::grey);
    EXPECT_EQ(Color::clear.a, 0.0f);
    EXPECT_EQ(Color::red.WithAlpha(0.3f), Color(1, 0, 0, 0.3f));
}

TEST(ColorTest, HsvRoundTrip) {
    // Gray has no saturation and so no meaningful hue, yet it must come back unchanged.
    for (Color c : {Color::red, Color(0.2f, 0.6f, 0.4f), Color(0.9f, 0.1f, 0.8f), Color::gray}) {
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c) << c;
    }
    // Hue runs from 0 to 1 for a full turn, so a third is 120 degrees.
    EXPECT_EQ(Color::HSVToRGB(1.0f / 3.0f, 1, 1), Color::green);
}

}  // namespace
}  // namespace kv

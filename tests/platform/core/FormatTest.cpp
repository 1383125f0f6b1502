/*
 * Pins down the exact text that the formatters produce, so a change in rounding, grouping or
 * exponent style shows up as a failed row. Most tests build a table of results beside the wanted
 * strings and compare them in one loop. The number formatters come first, then the rounding
 * helper, and last the placeholder formatter, whose specifiers are expected to follow the same
 * rounding and grouping rules. No state is shared, so the tests can run in any order.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>

#include <limits>

namespace kv {
namespace {

// Seven significant digits hide float noise but also limit precision: 12345678 has eight digits,
// so it turns to exponent form and its last digits 78 round to 8. On the small side 0.0001 stays
// plain and 1e-5 does not. Negative zero loses its sign.
TEST(FormatTest, GeneralFloatHasSevenDigitsAndNoNoise) {
    struct Case {
        float in;
        const char* out;
    };
    const Case cases[] = {
        {12.3f, "12.3"},
        {90.0f, "90"},
        {0.5f * 100.0f, "50"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1e-5f, "1E-05"},
        {0.0001f, "0.0001"},
        {1e8f, "1E+08"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {-2.5f, "-2.5"},
        {0.123f * 100.0f, "12.3"},
        {0.1f * 3.0f, "0.3"},
        {1.0f / 3.0f, "0.3333333"},
        {100.0f, "100"},
        {3.14159265f, "3.141593"},
    };
    // The input is streamed into the message because the strings alone don't tell which row
    // failed.
    for (const Case& c : cases) EXPECT_EQ(FormatGeneral(c.in), c.out) << c.in;
    EXPECT_EQ(FormatGeneral(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<float>::infinity()), "-Infinity");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<float>::quiet_NaN()), "NaN");
}

TEST(FormatTest, GeneralDoubleHasFifteenDigits) {
    // The double sum is 0.30000000000000004, which differs from 0.3 only in the 17th digit, so
    // fifteen digits drop it.
    EXPECT_EQ(FormatDouble(0.1 + 0.2), "0.3");
    EXPECT_EQ(FormatDouble(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(FormatDouble(123456789012.0), "123456789012");
    // 1e15 has sixteen integer digits, one more than the precision, so it switches to an exponent;
    // the twelve digits above stay plain.
    EXPECT_EQ(FormatDouble(1e15), "1E+15");
    EXPECT_EQ(FormatDouble(-1e-7), "-1E-07");
}

TEST(FormatTest, ThousandsAndFixedDecimals) {
    struct Case {
        std::string got, want;
    };
    // Rounding has to come before grouping and the sign: 999.5 becomes 1000 and gains a comma, and
    // -0.4 becomes plain 0. The smallest long long is listed because its magnitude doesn't fit in
    // a long long, so it can't simply be negated. Pad2 counts digits without the sign, hence -05.
    const Case cases[] = {
        {FormatN0(12500LL), "12,500"},
        {FormatN0(-1234LL), "-1,234"},
        {FormatN0(999LL), "999"},
        {FormatN0(0LL), "0"},
        {FormatN0(1000000LL), "1,000,000"},
        {FormatN0(std::numeric_limits<long long>::min()), "-9,223,372,036,854,775,808"},
        {FormatN0(2.5), "3"},  // halves away from zero
        {FormatN0(-2.5), "-3"},
        {FormatN0(1234.4), "1,234"},
        {FormatN0(999.5), "1,000"},
        {FormatN0(-0.4), "0"},
        {FormatN(1234.567, 2), "1,234.57"},
        {FormatN(0.005, 2), "0.01"},
        {FormatN(1.005, 2), "1.01"},  // the decimal value, not its binary neighbour
        {FormatN(-1234567.891, 1), "-1,234,567.9"},
        {FormatN(5.0, 3), "5.000"},
        {FormatFixed(2.25, 1), "2.3"},
        {FormatFixed(-2.25, 1), "-2.3"},
        {FormatFixed(0.04, 1), "0.0"},
        {FormatFixed(9.96, 1), "10.0"},
        {FormatFixed(1234.5, 0), "1235"},
        {FormatFixed(0.000123, 5), "0.00012"},
        {FormatFixed(123456789.125, 2), "123456789.13"},
        {Pad2(5), "05"},
        {Pad2(0), "00"},
        {Pad2(123), "123"},
        {Pad2(-5), "-05"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Ties go to the even neighbour, so 1.5 and 2.5 both give 2, unlike the formatters above, which
// round halves away from zero.
TEST(FormatTest, RoundHalfEven) {
    EXPECT_EQ(RoundHalfEven(0.5), 0.0);
    EXPECT_EQ(RoundHalfEven(1.5), 2.0);
    EXPECT_EQ(RoundHalfEven(2.5), 2.0);
    // Negative zero compares equal to 0.0, so this accepts either sign.
    EXPECT_EQ(RoundHalfEven(-0.5), 0.0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2.0);
    // Just above the tie the nearest integer wins, even though 3 is odd.
    EXPECT_EQ(RoundHalfEven(2.500001), 3.0);
}

TEST(FormatTest, PlaceholdersWithFormats) {
    struct Case {
        std::string got, want;
    };
    // In an alignment such as {0,4} a positive width pads on the left and a negative one on the
    // right. A doubled brace yields one literal brace, so {{0}} prints {0} and takes no argument.
    const Case cases[] = {
        {Format("{0:00}:{1:00}:{2:00}", 1, 5, 9), "01:05:09"},
        {Format("{0:00}:{1:00}.{2:000}", 12, 3, 45), "12:03.045"},
        {Format("Lap {0}/{1}", 2, 3), "Lap 2/3"},
        {Format("{1} before {0}", "a", "b"), "b before a"},
        {Format("{0} {0}", 7), "7 7"},
        {Format("Score: {0:N0}", 12500), "Score: 12,500"},
        {Format("{0:N0}", 12500.5f), "12,501"},
        {Format("{0:F2} s", 61.235), "61.24 s"},
        {Format("{0:F1}", 2.25f), "2.3"},
        {Format("{0} km/h", 88.5f), "88.5 km/h"},
        {Format("{0}", 0.123f * 100.0f), "12.3"},
        {Format("{0}%", 0.5f * 100.0f), "50%"},
        {Format("{0:00}", 5.6f), "06"},
        {Format("{0:0.0}", 3.14159), "3.1"},
        {Format("{0:0.##}", 2.5), "2.5"},
        {Format("{0:#,0}", 1234567), "1,234,567"},
        {Format("{0:D3}", 7), "007"},
        {Format("{0:P0}", 0.25), "25 %"},
        {Format("{0:X2}", 255), "FF"},
        {Format("[{0,4}|{1,-3}]", 12, "ab"), "[  12|ab ]"},
        {Format("{0} {1}", true, std::string("yes")), "True yes"},
        {Format("{{0}} {0}", 1), "{0} 1"},
        {Format("{1} {0", 1), "{1} {0"},  // missing argument and unclosed brace stay as text
        {Format("no placeholders"), "no placeholders"},
        {Format("{0:00}", -5), "-05"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace kv

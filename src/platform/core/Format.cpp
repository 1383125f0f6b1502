/*
 * Turns numbers into display text and fills placeholders in format strings. Numbers for fixed or
 * patterned output become decimal digit strings (FromDouble, FromInt), are rounded as text by
 * ToFixed, and are then put together by Join or ApplyCustom. General output takes a shorter path
 * through printf's %g. FormatList finds each placeholder, and FormatArg::ToString chooses between
 * general, standard and custom formats. NaN and infinities must be turned away before FromDouble,
 * which expects digits.
 */
#include "platform/core/Format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kv {

namespace {

constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

// A non-negative number as significant digits: 0.d0 d1 d2 ... times 10^(exp10 + 1).
struct Digits {
    std::string digits;  // no leading zeros unless the number is zero
    // For 1234 the digits are "1234" and this is 3; for 0.05 it is -2.
    int exp10 = 0;       // power of ten of the first digit
    bool negative = false;
};

// Lets printf's %e do the rounding to significant digits, then takes its text apart: 1234.5 with 7
// digits prints "1.234500e+03", giving "1234500" and exp10 3. The sign is kept apart because fabs
// removes it.
Digits FromDouble(double v, int significant) {
    Digits d;
    d.negative = std::signbit(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
    // buf is "d.ddddde[+-]xx".
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p != '.') d.digits += *p;
    }
    d.exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
    return d;
}

Digits FromInt(long long v) {
    Digits d;
    d.negative = v < 0;
    // Negated as unsigned, since the smallest long long has no positive counterpart and negating
    // it directly would overflow.
    unsigned long long mag =
        d.negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    d.digits = std::to_string(mag);
    d.exp10 = static_cast<int>(d.digits.size()) - 1;
    return d;
}

// Adds one to a decimal digit string.
void Increment(std::string& n) {
    // Carries from the right through the nines: "129" becomes "130". If all digits were nines the
    // string grows by one, "999" to "1000", so callers can't rely on its length staying the same.
    for (size_t i = n.size(); i-- > 0;) {
        if (n[i] != '9') {
            ++n[i];
            return;
        }
        n[i] = '0';
    }
    n.insert(n.begin(), '1');
}

struct Fixed {
    std::string whole;      // at least "0"
    std::string fraction;   // exactly `decimals` digits
    bool negative = false;  // only when the rounded value is not zero
};

// Rounds to `decimals` places, halves away from zero.
Fixed ToFixed(const Digits& d, int decimals) {
    // 1234.567 to 2 decimals has exp10 3, so keep is 6: "123456" is kept, the next digit 7 rounds
    // it up to "123457", and the split below gives "1234" and "57".
    int keep = d.exp10 + decimals + 1;  // digits of d that lie at or above 10^-decimals
    std::string n;
    if (keep > 0) {
        n = d.digits.substr(0, static_cast<size_t>(keep));
        // Large values can need more places than there are significant digits; the rest are filled
        // with zeros.
        if (static_cast<int>(n.size()) < keep) n.append(static_cast<size_t>(keep) - n.size(), '0');
    }
    int roundIndex = keep;
    // With keep at 0 the first digit alone decides: 0.05 to 1 decimal starts from an empty n,
    // rounds up to "1" and ends as "0.1". A negative keep means the value is below a tenth of the
    // last shown place, so it becomes zero.
    if (roundIndex >= 0 && roundIndex < static_cast<int>(d.digits.size()) && d.digits[roundIndex] >= '5') {
        if (n.empty()) n = "0";
        Increment(n);
    }
    // Pads to at least decimals + 1 digits, so the split always leaves a digit for the whole part.
    if (static_cast<int>(n.size()) <= decimals)
        n.insert(0, static_cast<size_t>(decimals) + 1 - n.size(), '0');
    Fixed f;
    f.whole = n.substr(0, n.size() - static_cast<size_t>(decimals));
    f.fraction = n.substr(n.size() - static_cast<size_t>(decimals));
    size_t nz = f.whole.find_first_not_of('0');
    f.whole = nz == std::string::npos ? "0" : f.whole.substr(nz);
    // Tested after rounding, so that -0.001 to 2 decimals shows "0.00" and not "-0.00".
    bool zero = f.whole == "0" && f.fraction.find_first_not_of('0') == std::string::npos;
    f.negative = d.negative && !zero;
    return f;
}

std::string Group(const std::string& whole) {
    std::string out;
    size_t n = whole.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes wherever the digits still to come are a multiple of three: "1234567" gets
        // one before the 2 and one before the 5.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += whole[i];
    }
    return out;
}

std::string Join(const Fixed& f, bool group) {
    std::string out = f.negative ? "-" : "";
    out += group ? Group(f.whole) : f.whole;
    if (!f.fraction.empty()) out += "." + f.fraction;
    return out;
}

std::string General(double v, int significant) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0.0) return "0";  // also -0
    char buf[64];
    // %g drops trailing zeros and chooses between plain and exponent form; only the exponent
    // letter needs changing, "1e-05" to "1E-05".
    std::snprintf(buf, sizeof buf, "%.*g", significant, v);
    std::string s = buf;
    for (char& c : s) {
        if (c == 'e') c = 'E';
    }
    return s;
}

bool IsFinite(double v) {
    return std::isfinite(v);
}

int ClampDecimals(int decimals) {
    // ToFixed casts decimals to size_t, so a negative count must not reach it.
    return decimals < 0 ? 0 : (decimals > 30 ? 30 : decimals);
}

}  // namespace

std::string FormatGeneral(float v) {
    // Seven digits hide the noise of widening a float to double: 0.1f shows as "0.1".
    return General(v, kFloatDigits);
}

std::string FormatDouble(double v) {
    return General(v, kDoubleDigits);
}

std::string FormatN0(long long v) {
    return Join(ToFixed(FromInt(v), 0), true);
}

std::string FormatN0(double v) {
    return FormatN(v, 0);
}

std::string FormatN(double v, int decimals) {
    if (!IsFinite(v)) return General(v, kDoubleDigits);
    return Join(ToFixed(FromDouble(v, kDoubleDigits), ClampDecimals(decimals)), true);
}

std::string FormatFixed(double v, int decimals) {
    if (!IsFinite(v)) return General(v, kDoubleDigits);
    return Join(ToFixed(FromDouble(v, kDoubleDigits), ClampDecimals(decimals)), false);
}

std::string Pad2(int v) {
    // Widened first, because the smallest int has no positive int counterpart.
    long long mag = std::llabs(static_cast<long long>(v));
    std::string digits = std::to_string(mag);
    if (digits.size() < 2) digits.insert(0, 1, '0');
    return v < 0 ? "-" + digits : digits;
}

double RoundHalfEven(double v) {
    double r = std::round(v);  // halves away from zero
    // An exact half is halved, rounded and doubled, which lands on the even neighbour: 2.5 gives 2
    // * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
    if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v * 0.5);
    return r;
}

namespace {

// A custom numeric format such as "00", "0.0#", "#,0" with optional literal text around it.
struct CustomFormat {
    std::string prefix, suffix;
    int minWhole = 0;     // digits always shown before the point
    int minDecimals = 0;  // decimals always shown
    int maxDecimals = 0;  // decimals shown when not zero
    bool group = false;
};

bool IsPlaceholder(char c) {
    return c == '0' || c == '#' || c == ',' || c == '.';
}

// Everything between the first and last placeholder character is the pattern; the text outside it
// is kept as prefix and suffix. "0.0#" gives minWhole 1, minDecimals 1 and maxDecimals 2.
CustomFormat ParseCustom(std::string_view f) {
    CustomFormat c;
    size_t first = 0;
    while (first < f.size() && !IsPlaceholder(f[first])) ++first;
    size_t last = f.size();
    while (last > first && !IsPlaceholder(f[last - 1])) --last;
    c.prefix = std::string(f.substr(0, first));
    c.suffix = std::string(f.substr(last));
    std::string_view body = f.substr(first, last - first);
    size_t dot = body.find('.');
    std::string_view whole = body.substr(0, dot);
    size_t firstZero = whole.find('0');
    if (firstZero != std::string_view::npos) {
        // From the first '0' on, a '#' counts as a required digit too, while those before it stay
        // optional: "#,#00" requires 2.
        for (size_t i = firstZero; i < whole.size(); ++i) c.minWhole += whole[i] == '0' || whole[i] == '#';
    }
    // A comma between digit placeholders groups thousands (trailing commas would scale: unused).
    size_t lastDigit = whole.find_last_of("0#");
    size_t comma = whole.find(',');
    c.group = comma != std::string_view::npos && lastDigit != std::string_view::npos && comma < lastDigit;
    if (dot != std::string_view::npos) {
        std::string_view frac = body.substr(dot + 1);
        for (size_t i = 0; i < frac.size(); ++i) {
            if (frac[i] != '0' && frac[i] != '#') continue;
            ++c.maxDecimals;
            // A '0' also makes the places before it required, so "0.#0" always shows two decimals.
            if (frac[i] == '0') c.minDecimals = c.maxDecimals;
        }
    }
    return c;
}

// Rounds to the most decimals allowed, then strips zeros down to the required count: with "0.0#",
// 2.5 goes from "2.50" to "2.5", while 3 stops at "3.0".
std::string ApplyCustom(const Digits& d, const CustomFormat& c) {
    Fixed f = ToFixed(d, c.maxDecimals);
    while (static_cast<int>(f.fraction.size()) > c.minDecimals && f.fraction.back() == '0')
        f.fraction.pop_back();
    // A pattern without a required whole digit leaves out a lone zero: 0.5 with "#.##" is ".5".
    if (f.whole == "0" && c.minWhole == 0) f.whole.clear();
    if (static_cast<int>(f.whole.size()) < c.minWhole) f.whole.insert(0, c.minWhole - f.whole.size(), '0');
    // Grouping comes after the zero padding, so padded zeros are separated as well: 5 with "0,000"
    // is "0,005". The minus sign stands between the prefix and the digits.
    std::string out = c.prefix + (f.negative ? "-" : "") + (c.group ? Group(f.whole) : f.whole);
    if (!f.fraction.empty()) out += "." + f.fraction;
    return out + c.suffix;
}

// "N2" -> ('N', 2); returns false when the text is not a standard format.
bool ParseStandard(std::string_view f, char& letter, int& precision) {
    if (f.empty() || !std::isalpha(static_cast<unsigned char>(f[0]))) return false;
    // -1 tells the caller that no precision was written, which differs from an explicit 0.
    precision = -1;
    if (f.size() > 1) {
        precision = 0;
        for (char ch : f.substr(1)) {
            // Checking before each multiplication limits the precision to three digits, so it
            // can't overflow.
            if (!std::isdigit(static_cast<unsigned char>(ch)) || precision > 99) return false;
            precision = precision * 10 + (ch - '0');
        }
    }
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(f[0])));
    return true;
}

}  // namespace

// Text and bools ignore the format. Numbers try the empty format, then a letter with optional
// precision, and last a digit pattern.
std::string FormatArg::ToString(std::string_view format) const {
    switch (kind_) {
        case Kind::Text:
            return text_;
        case Kind::Bool:
            return int_ ? "True" : "False";
        default:
            break;
    }
    bool isInt = kind_ == Kind::Int;
    int significant = kind_ == Kind::Float ? kFloatDigits : kDoubleDigits;
    // Must come before FromDouble, whose digit string would otherwise hold letters.
    if (!isInt && !IsFinite(double_)) return General(double_, significant);
    Digits digits = isInt ? FromInt(int_) : FromDouble(double_, significant);
    if (format.empty()) return isInt ? std::to_string(int_) : General(double_, significant);
    char letter = 0;
    int precision = -1;
    if (ParseStandard(format, letter, precision)) {
        switch (letter) {
            case 'N':
                return Join(ToFixed(digits, precision < 0 ? 2 : precision), true);
            case 'F':
                return Join(ToFixed(digits, precision < 0 ? 2 : precision), false);
            case 'D': {
                Fixed f = ToFixed(digits, 0);
                // Pads only the digits, as Join adds the sign afterwards: -5 with "D3" is "-005".
                if (precision > static_cast<int>(f.whole.size()))
                    f.whole.insert(0, precision - f.whole.size(), '0');
                return Join(f, false);
            }
            case 'G':
                if (precision <= 0) return isInt ? std::to_string(int_) : General(double_, significant);
                return General(isInt ? static_cast<double>(int_) : double_, precision);
            case 'P': {
                // Scaled before the digits are taken, so rounding applies to the percentage: 0.256
                // with "P0" gives "26 %".
                Digits scaled =
                    FromDouble((isInt ? static_cast<double>(int_) : double_) * 100.0, significant);
                return Join(ToFixed(scaled, precision < 0 ? 2 : precision), true) + " %";
            }
            case 'X':
                if (isInt) {
                    char buf[32];
                    // The cast shows negative integers in 64-bit two's complement, so -1 with "X"
                    // prints sixteen F's.
                    std::snprintf(buf, sizeof buf, "%0*llX", precision < 0 ? 0 : precision,
                                  static_cast<unsigned long long>(int_));
                    return buf;
                }
                break;
            default:
                break;
        }
    }
    // Letters not handled above also end here and become literal text: 7 with "Q0" gives "Q7".
    return ApplyCustom(digits, ParseCustom(format));
}

namespace {

// Parses "index[,alignment][:format]" (the text between the braces).
bool ParsePlaceholder(std::string_view inner, size_t& index, int& alignment, std::string_view& format) {
    // The colon is looked for first, so that a comma inside the format, as in "0:#,0", isn't taken
    // for an alignment. "0,-8:N2" gives index 0, alignment -8 and format "N2".
    size_t colon = inner.find(':');
    format = colon == std::string_view::npos ? std::string_view{} : inner.substr(colon + 1);
    std::string_view head = inner.substr(0, colon);
    size_t comma = head.find(',');
    std::string_view number = head.substr(0, comma);
    if (number.empty()) return false;
    index = 0;
    for (char ch : number) {
        if (!std::isdigit(static_cast<unsigned char>(ch)) || index > 1000) return false;
        index = index * 10 + static_cast<size_t>(ch - '0');
    }
    alignment = 0;
    if (comma != std::string_view::npos) {
        // Copied because strtol needs a terminated string, which a string_view doesn't promise.
        std::string a(head.substr(comma + 1));
        char* end = nullptr;
        long v = std::strtol(a.c_str(), &end, 10);
        if (a.empty() || *end != '\0' || v < -1000 || v > 1000) return false;
        alignment = static_cast<int>(v);
    }
    return true;
}

// A positive alignment pads on the left, a negative one on the right: "5" becomes "  5" with 3 and
// "5  " with -3. Width is counted in bytes, and longer text is never cut.
std::string Align(std::string s, int alignment) {
    size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    if (s.size() >= width) return s;
    if (alignment > 0) return std::string(width - s.size(), ' ') + s;
    return s + std::string(width - s.size(), ' ');
}

}  // namespace

std::string FormatList(std::string_view fmt, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        // Doubled braces are tested first, or "{{" would be read as the start of a placeholder.
        if ((c == '{' || c == '}') && i + 1 < fmt.size() && fmt[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        size_t close = c == '{' ? fmt.find('}', i + 1) : std::string_view::npos;
        size_t index = 0;
        int alignment = 0;
        std::string_view format;
        // The order matters: the substring is only valid once a closing brace was found, and index
        // is only set once parsing succeeded. A lone '}' also lands here.
        if (close == std::string_view::npos ||
            !ParsePlaceholder(fmt.substr(i + 1, close - i - 1), index, alignment, format) ||
            index >= args.size()) {
            // Only this one character is copied; scanning goes on right behind it, so later
            // placeholders are still filled.
            out += c;  // not a placeholder we can fill: keep the text as written
            continue;
        }
        out += Align(args.begin()[index].ToString(format), alignment);
        // Stops on the closing brace, which the loop's own increment then skips.
        i = close;
    }
    return out;
}

}  // namespace kv

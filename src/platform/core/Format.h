#pragma once
// Number texts the game shows, with the rules its texts were designed with: general floats with
// 7 significant digits, "N" with thousands separators, "F" fixed decimals,
// and a small "{0:00}" placeholder formatter.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace kv {

// Up to 7 significant digits, no trailing zeros; exponent form below 1e-5 or from 1e7 ("1E-05", "1E+08").
std::string FormatGeneral(float v);
// The same with up to 15 significant digits.
std::string FormatDouble(double v);
// Thousands separators, no decimals; halves round away from zero (2.5 -> "3").
std::string FormatN0(long long v);
std::string FormatN0(double v);
// Thousands separators and a fixed number of decimals, halves away from zero ("1,234.57").
std::string FormatN(double v, int decimals);
// Fixed decimals without separators, halves away from zero ("F1").
std::string FormatFixed(double v, int decimals);
// At least two digits: 5 -> "05", -5 -> "-05", 123 -> "123".
std::string Pad2(int v);
// Nearest integer, halves to even.
double RoundHalfEven(double v);

// One argument of Format(); numbers keep their kind so floats format with float precision.
class FormatArg {
public:
    enum class Kind { Int, Float, Double, Text, Bool };
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) FormatArg(T v)
        : kind_(Kind::Int), int_(static_cast<long long>(v)) {}
    FormatArg(bool v) : kind_(Kind::Bool), int_(v ? 1 : 0) {}
    FormatArg(char c) : kind_(Kind::Text), text_(1, c) {}
    FormatArg(float v) : kind_(Kind::Float), double_(v) {}
    FormatArg(double v) : kind_(Kind::Double), double_(v) {}
    FormatArg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
    FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}
    FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}

    // The argument formatted with a format string: "" (general), standard "N0", "F2", "D3", "G5", "P0",
    // "X2", or a digit pattern such as "00", "0.0#", "#,0".
    std::string ToString(std::string_view format) const;

private:
    Kind kind_;
    long long int_ = 0;
    double double_ = 0.0;
    std::string text_;
};

// Substitutes "{index}" and "{index:format}" placeholders; "{{" and "}}" are literal braces.
// A placeholder without a matching argument is kept as written.
std::string FormatList(std::string_view fmt, std::initializer_list<FormatArg> args);

template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    return FormatList(fmt, {FormatArg(args)...});
}

}  // namespace kv

#pragma once
// The value types the preference store holds, and the result its file operations report.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace kv {

static_assert(sizeof(int) == 4, "preference ints are 32-bit");

enum class PrefType { Int, Float, String };

// Index order matches PrefType.
using PrefValue = std::variant<std::int32_t, float, std::string>;

// Keys are exact and case-sensitive; std::less<> lets lookups take a string_view without a copy.
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

inline PrefType TypeOfValue(const PrefValue& value) {
    return static_cast<PrefType>(value.index());
}

// ok == false carries a message for the log; the store stays usable either way.
struct PrefResult {
    bool ok = true;
    std::string error;

    static PrefResult Ok() { return {}; }
    static PrefResult Fail(std::string message) { return {false, std::move(message)}; }
};

}  // namespace kv

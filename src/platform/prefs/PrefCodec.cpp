/*
 * Turns a preference map into versioned JSON text with a checksum, and back. Each value becomes an
 * object with a type tag, and whatever JSON cannot hold (bytes that are not UTF-8, NaN,
 * infinities) travels as hex beside or instead of the plain value. Decoding goes from cheap to
 * costly: size, nesting, parse, version, checksum, then the entries one by one. A bad entry or a
 * wrong checksum makes the result fail but still hands back the entries that could be read.
 */
#include "platform/prefs/PrefCodec.h"

#include <array>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace kv {

namespace {

using nlohmann::json;

// Keys that are not valid UTF-8 cannot be JSON object names; they go, hex-encoded, here.
constexpr const char* kHexKeysField = "prefsHexKeys";
constexpr const char* kChecksumField = "checksum";
constexpr std::size_t kMaxKeyInMessage = 64;  // bytes of a bad key quoted in an error
// Decimals from here on would round to infinity rather than to the largest float.
constexpr double kFloatOverflow = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;

// RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        // Bounds for the first continuation byte only; later ones may be anything from 80 to BF.
        // Some lead bytes narrow them: E0 80 80 would be an overlong NUL and fails because 80 is
        // below A0.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 are left out because they could only start overlong forms.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // i + len is the index of the sequence's last byte, so a text cut off in mid-character
        // fails here before the loop reads past its end.
        if (i + len >= s.size()) return false;
        for (size_t k = 1; k <= len; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            const unsigned char tlo = k == 1 ? lo : 0x80, thi = k == 1 ? hi : 0xBF;
            if (t < tlo || t > thi) return false;
        }
        i += len + 1;
    }
    return true;
}

std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        // char may be signed; without the cast, bytes from 80 up would give a negative index into
        // kDigits.
        const auto b = static_cast<unsigned char>(ch);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes digits of either case. An odd length leaves out untouched, but a bad digit leaves it
// holding the bytes read so far, so use it only on true.
bool FromHex(std::string_view hex, std::string& out) {
    if (hex.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int h = HexDigit(hex[i]), l = HexDigit(hex[i + 1]);
        if (h < 0 || l < 0) return false;
        out += static_cast<char>(h * 16 + l);
    }
    return true;
}

// The exact bit pattern as eight digits, 1.0f giving "3f800000"; it keeps what a decimal loses,
// such as a NaN's payload.
std::string FloatBits(float f) {
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%08" PRIx32, std::bit_cast<std::uint32_t>(f));
    return buf;
}

bool ParseFloatBits(std::string_view hex, float& out) {
    std::uint32_t bits = 0;
    if (hex.size() != 8) return false;
    const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), bits, 16);
    // from_chars stops quietly at the first character that is no hex digit, so the end check is
    // what rejects "3f80zz00".
    if (ec != std::errc{} || end != hex.data() + hex.size()) return false;
    out = std::bit_cast<float>(bits);
    return true;
}

// The shortest decimal that reads back as f, as the double JSON will carry; finite f only.
double ShortestDecimal(float f) {
    // 0.1f is printed as "0.1" and read back as the double 0.1; widening the float directly would
    // put 0.10000000149011612 in the file.
    char buf[64];
    const char* end = std::to_chars(buf, buf + sizeof(buf), f).ptr;
    double d = 0.0;
    std::from_chars(buf, end, d);  // not strtod: that one follows the C locale's decimal mark
    return d;
}

json EncodeValue(const PrefValue& value) {
    json entry = json::object();
    switch (TypeOfValue(value)) {
        case PrefType::Int:
            entry["type"] = "int";
            entry["value"] = std::get<std::int32_t>(value);
            break;
        case PrefType::Float: {
            const float f = std::get<float>(value);
            entry["type"] = "float";
            // JSON has no NaN or infinity, so "value" is null and DecodeFloat takes the number
            // from "bits".
            entry["value"] = std::isfinite(f) ? json(ShortestDecimal(f)) : json(nullptr);
            entry["bits"] = FloatBits(f);
            break;
        }
        case PrefType::String: {
            const auto& s = std::get<std::string>(value);
            entry["type"] = "string";
            // JSON text must be UTF-8, and the strict dump in Encode would throw on other bytes.
            if (IsValidUtf8(s)) {
                entry["value"] = s;
            } else {
                entry["bytes"] = ToHex(s);
            }
            break;
        }
    }
    return entry;
}

bool DecodeInt(const json& v, PrefValue& out) {
    // Unsigned numbers are checked first: read as int64, 18446744073709551615 would turn into -1
    // and pass the range test below.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    if (!v.is_number_integer()) return false;
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(i);
    return true;
}

// "bits" may be absent, but if present it must be well formed, even when "value" alone would do.
bool DecodeFloat(const json& entry, PrefValue& out) {
    const json* v = entry.contains("value") ? &entry.at("value") : nullptr;
    const json* b = entry.contains("bits") ? &entry.at("bits") : nullptr;
    float fromBits = 0.0f;
    const bool hasBits = b && b->is_string() && ParseFloatBits(b->get_ref<const std::string&>(), fromBits);
    if (b && !hasBits) return false;
    if (v && v->is_number()) {
        const double d = v->get<double>();
        // The limit lies above the largest float on purpose: that float's shortest decimal,
        // 3.4028235e38, is slightly larger than the float itself and must still read back.
        if (std::abs(d) >= kFloatOverflow) return false;  // no such float
        // Bits win while the decimal still says the same number; otherwise "value" was edited.
        const bool sameNumber = hasBits && std::isfinite(fromBits) && ShortestDecimal(fromBits) == d;
        // With bits "3dcccccd" and value 0.1 the bits are used; change the value to 0.25 by hand
        // and 0.25 is used, the old bits being ignored.
        out = sameNumber ? fromBits : static_cast<float>(d);
        return true;
    }
    // Without a numeric "value", only a missing or null one is accepted, and then the bits must
    // supply the number.
    if ((v && !v->is_null()) || !hasBits) return false;
    out = fromBits;
    return true;
}

// "value" takes precedence: when it is present "bytes" is not looked at, even if "value" has the
// wrong type.
bool DecodeString(const json& entry, PrefValue& out) {
    if (entry.contains("value")) {
        const auto& v = entry.at("value");
        if (!v.is_string()) return false;
        out = v.get<std::string>();
        return true;
    }
    if (!entry.contains("bytes") || !entry.at("bytes").is_string()) return false;
    std::string bytes;
    if (!FromHex(entry.at("bytes").get_ref<const std::string&>(), bytes)) return false;
    out = std::move(bytes);
    return true;
}

// Each member's presence and type are tested before at() and get_ref(), which throw otherwise. On
// false, out is unchanged.
bool DecodeEntry(const json& entry, PrefValue& out) {
    if (!entry.is_object() || !entry.contains("type") || !entry.at("type").is_string()) return false;
    const auto& type = entry.at("type").get_ref<const std::string&>();
    if (type == "int") return entry.contains("value") && DecodeInt(entry.at("value"), out);
    if (type == "float") return DecodeFloat(entry, out);
    if (type == "string") return DecodeString(entry, out);
    return false;
}

std::string QuotedKey(const std::string& name) {
    if (name.size() <= kMaxKeyInMessage) return "\"" + name + "\"";
    return "\"" + name.substr(0, kMaxKeyInMessage) + "...\"";
}

// Adds the valid entries of one prefs object; returns the first bad key, or "" when all were good.
std::string DecodeEntries(const json& prefs, bool hexKeys, PrefMap& out) {
    std::string firstBad;
    bool anyBad = false;
    for (const auto& [name, entry] : prefs.items()) {
        std::string key = name;
        PrefValue value;
        const bool keyOk = !hexKeys || FromHex(name, key);
        if (keyOk && DecodeEntry(entry, value)) {
            // Both prefs objects fill the same map, so a later entry replaces an earlier one with
            // the same key: the hex name "61" decodes to "a" and overrides a plain "a".
            out.insert_or_assign(std::move(key), std::move(value));
        } else if (!anyBad) {
            anyBad = true;
            firstBad = "bad entry " + QuotedKey(name);
        }
    }
    return firstBad;
}

// The compact text of the content, which the checksum covers; never throws.
std::string ChecksummedText(const json& rootWithoutChecksum) {
    // The text is made from the parsed content with its names sorted, not from the file's bytes,
    // so reindenting a file or reordering its members keeps the checksum valid.
    return rootWithoutChecksum.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Decode compares this as text, so a checksum in upper-case digits counts as a mismatch.
std::string Hex32(std::uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%08" PRIx32, value);
    return buf;
}

// A scan over the bytes, outside strings, for how deep arrays and objects go: the parser then never
// sees a text it would need unbounded memory or stack for.
bool NestedDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // A backslash shields just the next character, so the quote in "a\"[" does not end the
            // string and the bracket is not counted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            // A stray closer can take depth below zero and let more openers through, but the
            // parser stops at that closer before it gets to them.
            --depth;
        }
    }
    return false;
}

// Takes "checksum" out of root; empty when the file has none (written before it existed).
bool TakeChecksum(json& root, std::optional<std::string>& checksum) {
    checksum.reset();
    const auto it = root.find(kChecksumField);
    if (it == root.end()) return true;
    if (!it->is_string()) return false;
    checksum = it->get<std::string>();
    // Encode computed the checksum before adding this field, so it has to go before the content is
    // checked again.
    root.erase(it);
    return true;
}

std::string VersionProblem(const json& version) {
    if (version.is_number_integer())
        return "unsupported version " + std::to_string(version.get<std::int64_t>());
    return std::string("unsupported version (a ") + version.type_name() + ")";
}

}  // namespace

bool PrefCodec::IsValidUtf8(std::string_view text) {
    // The kv:: is needed: unqualified, the name would find this member function and call it
    // without end.
    return kv::IsValidUtf8(text);
}

std::string PrefCodec::ToHex(std::string_view bytes) {
    return kv::ToHex(bytes);
}

// The common reflected CRC-32, as used by zlib and PNG; empty input gives 0. The table is built
// once, on the first call.
std::uint32_t PrefCodec::Crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

PrefResult PrefCodec::Encode(const PrefMap& prefs, std::string& out) {
    json plain = json::object();
    json hexKeyed = json::object();
    for (const auto& [key, value] : prefs) {
        if (IsValidUtf8(key)) {
            plain[key] = EncodeValue(value);
        } else {
            hexKeyed[ToHex(key)] = EncodeValue(value);
        }
    }
    json root = {{"version", kVersion}, {"prefs", std::move(plain)}};
    if (!hexKeyed.empty()) root[kHexKeysField] = std::move(hexKeyed);
    // The right side of an assignment is evaluated first, so the text being summed does not yet
    // contain the checksum field.
    root[kChecksumField] = Hex32(Crc32(ChecksummedText(root)));
    try {
        // If dump throws, out keeps its earlier content.
        out = root.dump(2);
    } catch (const json::exception& e) {
        return PrefResult::Fail(std::string("cannot encode preferences: ") + e.what());
    }
    out += '\n';
    return PrefResult::Ok();
}

// On a failure before the entries are read, prefs is empty; after that it holds the entries that
// decoded, even with ok false. Callers must check ok before taking the map as complete.
PrefDecoded PrefCodec::Decode(std::string_view text) {
    PrefDecoded result;
    if (text.size() > kMaxTextBytes) {
        result.error = "larger than " + std::to_string(kMaxTextBytes) + " bytes";
        return result;
    }
    // Has to run before the parse, whose memory and stack use it bounds.
    if (NestedDeeperThan(text, kMaxNesting)) {
        result.error = "nested deeper than " + std::to_string(kMaxNesting) + " levels";
        return result;
    }
    // With exceptions off, a syntax error yields a discarded value instead of a throw.
    json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        result.error = "not valid JSON";
        return result;
    }
    if (!root.is_object() || !root.contains("version") || !root.contains("prefs")) {
        result.error = "missing \"version\" or \"prefs\"";
        return result;
    }
    const auto& version = root.at("version");
    if (!version.is_number_integer() || version.get<std::int64_t>() != kVersion) {
        result.error = VersionProblem(version);
        return result;
    }
    std::optional<std::string> checksum;
    if (!TakeChecksum(root, checksum)) {
        result.error = "\"checksum\" is not text";
        return result;
    }
    // The entries are still decoded on a mismatch: when no good copy is left they are what remains.
    const bool mismatch = checksum && *checksum != Hex32(Crc32(ChecksummedText(root)));
    if (!root.at("prefs").is_object()) {
        result.error = "\"prefs\" is not an object";
        return result;
    }
    std::string bad = DecodeEntries(root.at("prefs"), false, result.prefs);
    if (root.contains(kHexKeysField)) {
        const auto& hexKeyed = root.at(kHexKeysField);
        const std::string hexBad =
            hexKeyed.is_object() ? DecodeEntries(hexKeyed, true, result.prefs) : "bad \"prefsHexKeys\"";
        // Only one problem is reported: a bad plain entry comes before a bad hex-keyed one, and a
        // checksum mismatch replaces both.
        if (bad.empty()) bad = hexBad;
    }
    if (mismatch) bad = "the checksum does not match the content";
    result.ok = bad.empty();
    result.error = bad;
    return result;
}

}  // namespace kv

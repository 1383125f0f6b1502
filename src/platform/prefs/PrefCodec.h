#pragma once
// Turns the preference map into the readable JSON text of prefs.json and back.
//
//   {"version": 1, "prefs": {"Currency": {"type": "int", "value": 500},
//                            "MasterVolume": {"type": "float", "value": 0.75, "bits": "3f400000"},
//                            "MobileControlType": {"type": "string", "value": "Tilt"}}}
//
// A float is written as its shortest decimal plus its IEEE bits, so the 32-bit value comes back
// bit-exactly (also -0, infinities and NaN, whose "value" is null). When someone edits "value" by
// hand the decimal no longer matches the bits and the edited decimal wins. Text that is not valid
// UTF-8 cannot live in a JSON string, so it is written as hex under "bytes" instead of "value".
//
// "checksum" is the CRC-32 of the rest of the file's content (the compact JSON of every other
// field): a flipped bit or a changed byte that still reads as JSON is caught, and the file is then
// damaged like any other that does not decode. Files from before the checksum have none and still
// load; a hand edit must drop "checksum" (the edit is then taken as it stands).
//
// The text is untrusted: its size and its nesting are bounded before it is parsed, and nothing
// walks it recursively, not even to word an error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prefs/PrefValue.h"

namespace kv {

struct PrefDecoded {
    bool ok = false;  // the whole text was a valid preference file
    std::string error;
    PrefMap prefs;  // every valid entry, also when ok is false
};

class PrefCodec {
public:
    static constexpr int kVersion = 1;
    // The store the game writes is a few tens of kilobytes; a file past this was not written by it
    // in good order (bytes).
    static constexpr std::size_t kMaxTextBytes = 16u << 20;
    // Root, "prefs", an entry: three levels; anything much deeper is not a preference file.
    static constexpr int kMaxNesting = 8;

    // How the file writes text that is not valid UTF-8: as hex, so others writing JSON do the same.
    static bool IsValidUtf8(std::string_view text);
    static std::string ToHex(std::string_view bytes);

    // CRC-32 (IEEE, as zlib computes it).
    static std::uint32_t Crc32(std::string_view bytes);

    // Never throws; fails only on an internal JSON error.
    static PrefResult Encode(const PrefMap& prefs, std::string& out);
    // Never throws; any structural fault or invalid entry makes ok false.
    static PrefDecoded Decode(std::string_view text);
};

}  // namespace kv

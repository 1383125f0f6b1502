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

    // Never throws; fails only on an internal JSON error.
    static PrefResult Encode(const PrefMap& prefs, std::string& out);
    // Never throws; any structural fault or invalid entry makes ok false.
    static PrefDecoded Decode(std::string_view text);
};

}  // namespace kv

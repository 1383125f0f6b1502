// A mutation fuzzer for the store's loader, driven by GoogleTest with a fixed seed: a short run in
// every test run, a long one on demand:
//
//   KORVANE_FUZZ_ITERATIONS=5000000 KORVANE_FUZZ_SEED=3 test_prefs --gtest_filter='PrefFuzz*'
//
// Each input must decode without a crash, a hang or a sanitizer report; one that decodes must
// survive a save and a load unchanged; and one that is a small corruption of a checksummed file must
// never decode as different data. The damage figures (single-bit flips and single-byte changes of a
// real-sized store, loaded through the file with its backup) are printed for the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/prefs/PrefCodec.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefTestSupport.h"

namespace kv {
namespace {

constexpr long kQuickIterations = 20000;  // about a second, also under the sanitizers
constexpr unsigned kDefaultSeed = 20261225;

// Falls back when the variable is unset or empty, and also when anything follows the number: "50k"
// stops at the k, so *end is not the terminating nul.
long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end ? fallback : value;
}

// A store like a played game's: ints, floats of every kind, texts, odd keys.
PrefMap GameLikePrefs(int extraLevels) {
    PrefMap prefs;
    prefs["Currency"] = 5000;
    prefs["UnlockedLevels"] = 4;
    prefs["UnlockedLevels_beach"] = 0;
    prefs["MasterVolume"] = 0.75f;
    prefs["masterTiltSenstivity"] = 0.01f;
    prefs["BestTimeFloatKorvaneGame-1"] = 63.25f;
    prefs["negZero"] = -0.0f;
    prefs["inf"] = std::numeric_limits<float>::infinity();
    prefs["MobileControlType"] = std::string("Tilt");
    // The literal is split because a hex escape takes in every hex digit after it: \xbc directly
    // followed by the d of "di" would be read as one longer escape.
    prefs["PlayerName"] = std::string(
        "R\xc3\xbc"
        "di \"quoted\"\n");
    // Eight bytes: two that are not valid UTF-8 and six of plain text. The key below ends in such
    // a byte too, so keys and values both need an encoding that JSON text can hold.
    prefs["raw"] = std::string("\xff\xfe bytes", 8);
    prefs[std::string("key\xff", 4)] = 1;
    for (int i = 0; i < extraLevels; ++i) prefs["levelss" + std::to_string(i)] = i < 4 ? 1 : 0;
    return prefs;
}

// A failed encode is recorded as a test failure, but the caller still gets the text and runs on.
std::string Encoded(const PrefMap& prefs) {
    std::string text;
    EXPECT_TRUE(PrefCodec::Encode(prefs, text).ok);
    return text;
}

// Pieces that random bytes would seldom form: structure, the format's own member names, a lone
// surrogate, a number too large for a double, 4294967296 as one more than 32 bits hold, and a
// broken UTF-8 pair.
const char* const kTokens[] = {"{",
                               "}",
                               "[",
                               "]",
                               "\"",
                               ",",
                               ":",
                               "\\u0000",
                               "\\ud800",
                               "1e400",
                               "-0",
                               "null",
                               "true",
                               "0x1",
                               "\"type\"",
                               "\"int\"",
                               "\"bits\"",
                               "\"value\"",
                               "\"checksum\"",
                               "\"prefs\"",
                               "\"version\"",
                               "\"prefsHexKeys\"",
                               "4294967296",
                               "\xc3\x28"};

// All randomness comes from one generator, so a seed gives the same inputs again, but only when
// the run starts from its first iteration: each input depends on the draws before it.
class Mutator {
public:
    explicit Mutator(unsigned seed) : rng_(seed) {}

    // Works on its own copy and stacks one to four changes, so a result can be damaged in several
    // places.
    std::string Mutate(std::string s, const std::vector<std::string>& corpus) {
        const int rounds = 1 + Below(4);
        for (int i = 0; i < rounds; ++i) MutateOnce(s, corpus);
        return s;
    }

private:
    // Gives 0 to n - 1, and 0 for n = 0, so the size of an empty string can be passed without a
    // division by zero.
    int Below(size_t n) { return n == 0 ? 0 : static_cast<int>(rng_() % n); }

    void MutateOnce(std::string& s, const std::vector<std::string>& corpus) {
        // One past the last byte is a valid position here, so insertions can append. The two cases
        // that change a byte in place must therefore check at < s.size() first.
        const size_t at = static_cast<size_t>(Below(s.size() + 1));
        switch (Below(8)) {
            case 0:
                if (at < s.size()) s[at] = static_cast<char>(s[at] ^ (1 << Below(8)));
                break;
            case 1:
                if (at < s.size()) s[at] = static_cast<char>(rng_());
                break;
            case 2:
                s.insert(at, 1, static_cast<char>(rng_()));
                break;
            case 3:
                // Takes out 1 to 16 bytes; erase stops at the end of the string, so a count that
                // reaches too far is harmless.
                s.erase(at, static_cast<size_t>(1 + Below(16)));
                break;
            case 4:
                s.insert(at, kTokens[Below(std::size(kTokens))]);
                break;
            case 5:
                // Cuts the input off at this position, like a file that was only partly written;
                // position 0 leaves it empty.
                s.resize(at);
                break;
            case 6: {  // a slice of another input
                const std::string& other = corpus[static_cast<size_t>(Below(corpus.size()))];
                const size_t from = static_cast<size_t>(Below(other.size()));
                // Up to 63 bytes, fewer when the other input ends sooner. The corpus itself must
                // not be empty, since Below(0) would still pick index 0.
                s.insert(at, other.substr(from, static_cast<size_t>(Below(64))));
                break;
            }
            // Reached for 7 only. It inserts 1 to 12 opening brackets without closing them.
            default: {  // nesting
                const size_t depth = static_cast<size_t>(1 + Below(12));
                s.insert(at, std::string(depth, Below(2) ? '[' : '{'));
                break;
            }
        }
    }

    std::mt19937 rng_;
};

TEST(PrefFuzzTest, MutatedFilesDecodeSafelyAndWhatDecodesRoundTrips) {
    const long iterations = EnvNumber("KORVANE_FUZZ_ITERATIONS", kQuickIterations);
    const auto seed = static_cast<unsigned>(EnvNumber("KORVANE_FUZZ_SEED", kDefaultSeed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::string> corpus = {Encoded(GameLikePrefs(0)), Encoded(GameLikePrefs(20)), Encoded({}),
                                       R"({"version":1,"prefs":{"a":{"type":"int","value":1}}})"};
    Mutator mutator(seed);
    long decodedOk = 0;
    for (long i = 0; i < iterations; ++i) {
        // A reference into the corpus, which the push_back at the end of the loop may move. It
        // must not be used after that point.
        const std::string& base = corpus[static_cast<size_t>(i) % corpus.size()];
        const std::string input = mutator.Mutate(base, corpus);
        const PrefDecoded decoded = PrefCodec::Decode(input);
        // Rejecting a mutated input is a correct outcome, so nothing is asserted about how many
        // decode.
        if (!decoded.ok) continue;
        ++decodedOk;
        const PrefDecoded again = PrefCodec::Decode(Encoded(decoded.prefs));
        ASSERT_TRUE(again.ok) << "iteration " << i << ": " << again.error;
        ASSERT_TRUE(again.prefs == decoded.prefs) << "iteration " << i;
        // Interesting survivors breed further inputs.
        if (corpus.size() < 64 && input.size() < 4096) corpus.push_back(input);
    }
    std::cout << "fuzzed " << iterations << " inputs, " << decodedOk << " decoded\n";
}

// Loads one damaged copy of prefs.json over a good .bak: counts loads that took the damaged file's
// data as valid although it differs from what was saved.
int LoadedAsValidButDifferent(const test::TempDir& dir, const std::string& damaged, const PrefMap& saved) {
    test::WriteFile(dir / "prefs.json", damaged);
    PrefStore store(dir.path());
    const PrefResult loaded = store.Load();
    // The load may have set the damaged file aside under this prefix. Removing it keeps the 400
    // loads of the damage test from piling up copies.
    for (const auto& name : test::FilesStartingWith(dir.path(), "prefs.json.damaged"))
        std::filesystem::remove(dir / name);
    // A load that reports failure did not pass the damage off as valid, whatever the store holds
    // now. The .bak has Currency 4000 instead of 5000, so falling back to it and still reporting
    // ok would count as different.
    if (!loaded.ok) return 0;
    PrefMap got;
    for (const std::string& key : store.Keys()) {
        switch (*store.TypeOf(key)) {
            case PrefType::Int:
                got[key] = store.GetInt(key);
                break;
            case PrefType::Float:
                got[key] = store.GetFloat(key);
                break;
            case PrefType::String:
                got[key] = store.GetString(key);
                break;
        }
    }
    // The sizes are compared first because this form of std::equal walks saved for as many entries
    // as got has, and would run past its end if got were larger.
    const bool same = got.size() == saved.size() &&
                      std::equal(got.begin(), got.end(), saved.begin(), [](const auto& a, const auto& b) {
                          if (a.first != b.first || a.second.index() != b.second.index()) return false;
                          // Floats are compared by their bits, so a flipped sign on a zero counts
                          // as a difference, which == would miss.
                          if (const float* f = std::get_if<float>(&a.second))
                              return std::bit_cast<std::uint32_t>(*f) ==
                                     std::bit_cast<std::uint32_t>(std::get<float>(b.second));
                          return a.second == b.second;
                      });
    return same ? 0 : 1;
}

TEST(PrefFuzzTest, DamageFiguresOfSingleBitFlipsAndByteChanges) {
    constexpr int kCases = 200;  // of each kind
    test::TempDir dir;
    const PrefMap saved = GameLikePrefs(20);
    {
        PrefStore store(dir.path());
        PrefMap older = saved;
        older["Currency"] = 4000;
        for (const auto& [key, value] : older) {
            // The value holds exactly one of the three types, so one of these setters runs for
            // each key.
            if (const auto* i = std::get_if<std::int32_t>(&value)) store.SetInt(key, *i);
            if (const auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
            if (const auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
        }
        ASSERT_TRUE(store.Save().ok);  // becomes the .bak
        // With this change the store equals saved again, because GameLikePrefs sets Currency to
        // 5000. The comparison relies on that.
        store.SetInt("Currency", 5000);
        ASSERT_TRUE(store.Save().ok);
    }
    const std::string good = test::ReadFile(dir / "prefs.json");
    const std::string backup = test::ReadFile(dir / "prefs.json.bak");
    // Uses the fixed seed and not KORVANE_FUZZ_SEED, so the printed figures can be compared
    // between runs.
    std::mt19937 rng(kDefaultSeed);
    int flipsLoaded = 0, bytesLoaded = 0;
    for (int i = 0; i < kCases; ++i) {
        std::string flipped = good;
        const size_t at = rng() % good.size();
        // Flipping one bit changes the byte in every case, so no draw is wasted on an undamaged
        // file.
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (rng() % 8)));
        flipsLoaded += LoadedAsValidButDifferent(dir, flipped, saved);

        std::string changed = good;
        const size_t where = rng() % good.size();
        char replacement = static_cast<char>(rng());
        // The random byte may equal the one it replaces. Adding one then makes it differ: an 'A'
        // drawn for an 'A' becomes 'B'.
        if (replacement == changed[where]) replacement = static_cast<char>(replacement + 1);
        changed[where] = replacement;
        bytesLoaded += LoadedAsValidButDifferent(dir, changed, saved);
        test::WriteFile(dir / "prefs.json.bak", backup);  // a load may have repaired nothing, or moved it
    }
    std::cout << "loaded as valid but different: " << flipsLoaded << " of " << kCases << " single-bit flips, "
              << bytesLoaded << " of " << kCases << " single-byte changes\n";
    // Checked after the figures are printed, so a failing run still shows both counts.
    EXPECT_EQ(flipsLoaded, 0);
    EXPECT_EQ(bytesLoaded, 0);
}

}  // namespace
}  // namespace kv

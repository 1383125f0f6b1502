// Saving and loading: every value type comes back exactly, the file stays readable, and saving
// fails cleanly where it cannot write.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefTestSupport.h"

namespace kv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;
using namespace std::string_literals;

// Floats are compared through their bits because == finds a NaN unequal to itself and -0.0 equal
// to 0.0.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// Loads the folder into a new store, so that values come from the disk and not from the memory of
// the store that saved them. A failed load is recorded, but the store is returned all the same.
PrefStore Reloaded(const std::filesystem::path& folder) {
    PrefStore store(folder);
    const PrefResult loaded = store.Load();
    EXPECT_TRUE(loaded.ok) << loaded.error;
    EXPECT_FALSE(store.IsDirty());
    return store;
}

TEST(PrefPersistenceTest, EveryTypeRoundTripsExactly) {
    // The s suffix on "controls" keeps the text after the embedded nul, where a plain literal
    // would end. "not utf8" holds stray bytes, a broken pair, an encoded surrogate and a code
    // point above U+10FFFF.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"empty", ""},
        {"lines", "first\nsecond\r\nthird\n"},
        {"quotes", "say \"hi\" and 'bye' \\ back\\slash"},
        {"equals", "a=b=c; key: value, {\"json\": [1]}"},
        {"unicode", "Größe ünïcødé 日本語 🏍️ \u200b"},
        {"controls", "tab\there\x01\x1f\x7f nul:\0:end"s},
        {"not utf8", "\xff\xfe bad \xc3\x28 \xed\xa0\x80 \xf4\x90\x80\x80"},
        {"long", std::string(200000, 'x') + "end"},
    };
    // Covers both zeros, the largest and the smallest normal and denormal values, both infinities
    // and two NaNs. The last one has its quiet bit clear and a payload of its own, so writing just
    // "NaN" would lose it.
    const std::vector<float> floats = {0.1f,
                                       0.3f,
                                       1e-30f,
                                       -0.0f,
                                       0.0f,
                                       FLT_MAX,
                                       -FLT_MAX,
                                       FLT_MIN,
                                       FLT_TRUE_MIN,
                                       0.01f,
                                       0.75f,
                                       123456.789f,
                                       16777216.0f,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN(),
                                       std::bit_cast<float>(0x7fa00001u)};
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating that literal would give a wider type.
    const std::vector<int> ints = {0, 1, -1, 2147483647, -2147483647 - 1, 500};

    TempDir dir;
    PrefStore store(dir.path());
    for (const auto& [name, text] : texts) store.SetString("text " + name, text);
    for (size_t i = 0; i < floats.size(); ++i) store.SetFloat("float" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < ints.size(); ++i) store.SetInt("int" + std::to_string(i), ints[i]);
    store.SetInt(std::string("key\xff with bad bytes"), 42);
    store.SetString("key with \"quotes\"\n= and ✓", "v");
    const PrefResult saved = store.Save();
    ASSERT_TRUE(saved.ok) << saved.error;

    const PrefStore back = Reloaded(dir.path());
    // Equal key lists show that nothing was dropped or added, including the keys with invalid
    // bytes, quotes and line breaks.
    EXPECT_EQ(back.Keys(), store.Keys());
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        EXPECT_EQ(back.TypeOf("text " + name), PrefType::String);
        // The default differs from every saved text, so a lost key cannot pass for the empty one.
        // The 9.0f and 9 below do the same for the zeros.
        EXPECT_EQ(back.GetString("text " + name, "default"), text);
    }
    for (size_t i = 0; i < floats.size(); ++i) {
        SCOPED_TRACE(floats[i]);
        EXPECT_EQ(back.TypeOf("float" + std::to_string(i)), PrefType::Float);
        EXPECT_EQ(Bits(back.GetFloat("float" + std::to_string(i), 9.0f)), Bits(floats[i]));
    }
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(back.GetInt("int" + std::to_string(i), 9), ints[i]);
    EXPECT_EQ(back.GetInt(std::string("key\xff with bad bytes")), 42);
    EXPECT_EQ(back.GetString("key with \"quotes\"\n= and ✓"), "v");
}

TEST(PrefPersistenceTest, RandomFloatBitPatternsRoundTrip) {
    std::mt19937 rng(20240611);
    std::vector<std::uint32_t> patterns(5000);
    // Each draw fills all 32 bits, so the patterns can include denormals and NaNs with arbitrary
    // payloads.
    for (auto& p : patterns) p = rng();
    TempDir dir;
    PrefStore store(dir.path());
    for (size_t i = 0; i < patterns.size(); ++i)
        store.SetFloat("f" + std::to_string(i), std::bit_cast<float>(patterns[i]));
    ASSERT_TRUE(store.Save().ok);
    const PrefStore back = Reloaded(dir.path());
    // Mismatches are counted and checked once, so a broken conversion gives one failure and not
    // thousands.
    size_t wrong = 0;
    for (size_t i = 0; i < patterns.size(); ++i)
        wrong += Bits(back.GetFloat("f" + std::to_string(i))) != patterns[i];
    EXPECT_EQ(wrong, 0u);
}

// The file is for people too: plain JSON with the value in "value", and a hand edit that drops the
// checksum is honoured.
TEST(PrefPersistenceTest, FileIsReadableJsonAndHandEditsAreRead) {
    TempDir dir;
    PrefStore store(dir.path());
    store.SetInt("Currency", 500);
    store.SetFloat("MasterVolume", 0.75f);
    store.SetString("MobileControlType", "Tilt");
    ASSERT_TRUE(store.Save().ok);
    EXPECT_EQ(store.FilePath(), dir / "prefs.json");

    auto root = nlohmann::json::parse(ReadFile(dir / "prefs.json"));
    EXPECT_EQ(root["version"], 1);
    // Compares the whole object, so an int entry may hold no further members. The float entry is
    // checked member by member because it also carries its bits.
    EXPECT_EQ(root["prefs"]["Currency"], (nlohmann::json{{"type", "int"}, {"value", 500}}));
    EXPECT_EQ(root["prefs"]["MasterVolume"]["type"], "float");
    EXPECT_EQ(root["prefs"]["MasterVolume"]["value"], 0.75);
    EXPECT_EQ(root["prefs"]["MobileControlType"], (nlohmann::json{{"type", "string"}, {"value", "Tilt"}}));

    EXPECT_TRUE(root["checksum"].is_string());
    // The edits below would no longer match the checksum, so it has to go for the file to count as
    // a hand edit and not as damage.
    root.erase("checksum");
    root["prefs"]["Currency"]["value"] = 99999;
    root["prefs"]["MasterVolume"]["value"] = 0.5;  // the bits still say 0.75
    WriteFile(dir / "prefs.json", root.dump(2));
    const PrefStore back = Reloaded(dir.path());
    EXPECT_EQ(back.GetInt("Currency"), 99999);
    // Where value and bits disagree, the readable value wins.
    EXPECT_EQ(back.GetFloat("MasterVolume"), 0.5f);
}

TEST(PrefPersistenceTest, ValuesSavedByAnotherProcessAreLoaded) {
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefStore store(dir.path());
        store.SetInt("Currency", 777);
        store.SetFloat("BestTimeFloatKorvaneGame-1", 63.25f);
        store.SetString("BestTimeKorvaneGame-1", "01:03:25");
        // _exit skips destructors and exit handlers, so the child neither removes the folder it
        // shares with the parent nor runs the rest of the tests. The exit code carries the result
        // of the save.
        _exit(store.Save().ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const PrefStore back = Reloaded(dir.path());
    EXPECT_EQ(back.GetInt("Currency"), 777);
    EXPECT_EQ(back.GetFloat("BestTimeFloatKorvaneGame-1"), 63.25f);
    EXPECT_EQ(back.GetString("BestTimeKorvaneGame-1"), "01:03:25");
}

TEST(PrefPersistenceTest, MissingFolderIsCreatedAndFreshStoreLoadsEmpty) {
    TempDir dir;
    // Two levels are missing, so the save has to create the parent as well.
    const auto folder = dir / "share" / "korvane";
    PrefStore store(folder);
    EXPECT_TRUE(store.Load().ok);
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_FALSE(std::filesystem::exists(folder));  // reading creates nothing
    store.SetInt("UnlockedLevels", 1);
    const PrefResult saved = store.Save();
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(Reloaded(folder).GetInt("UnlockedLevels"), 1);
}

TEST(PrefPersistenceTest, SaveReportsAnErrorWhenTheFolderCannotBeMade) {
    TempDir dir;
    // A regular file in the middle of the path makes creating the folder fail for root too, unlike
    // the permission test below.
    WriteFile(dir / "blocker", "a file where the folder should be");
    PrefStore store(dir / "blocker" / "korvane");
    store.SetInt("Currency", 1);
    Log::Capture log;
    const PrefResult saved = store.Save();
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("blocker"), std::string::npos) << saved.error;
    EXPECT_TRUE(store.IsDirty());  // still to be saved
    EXPECT_FALSE(store.SaveIfDirty().ok);
    // Two saves have failed by now, but only the first was logged.
    EXPECT_EQ(log.Count(LogLevel::Error, "not saved"), 1);  // once, not every frame

    // With the obstacle gone, the same store saves the value it kept, without being set again.
    std::filesystem::remove(dir / "blocker");
    EXPECT_TRUE(store.SaveIfDirty().ok);
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(Reloaded(dir / "blocker" / "korvane").GetInt("Currency"), 1);
}

TEST(PrefPersistenceTest, SaveReportsAnErrorInAnUnwritableFolder) {
    // Root is not held back by the permission bits, so the save below would succeed.
    if (geteuid() == 0) GTEST_SKIP() << "root can write to any folder";
    TempDir dir;
    PrefStore store(dir.path());
    store.SetInt("Currency", 10);
    ASSERT_TRUE(store.Save().ok);
    // Without write permission no file can be created or renamed in the folder, while the existing
    // one can still be read for the last check.
    std::filesystem::permissions(dir.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    store.SetInt("Currency", 20);
    const PrefResult saved = store.Save();
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.error.empty());
    EXPECT_TRUE(store.IsDirty());
    // The failed save left the earlier file whole, with the value from before.
    EXPECT_EQ(Reloaded(dir.path()).GetInt("Currency"), 10);
}

}  // namespace
}  // namespace kv

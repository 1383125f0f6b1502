// Damaged files: the newest good copy is used, the damaged one is kept aside and the log says so.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefTestSupport.h"

namespace kv {
namespace {

using test::FilesStartingWith;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Two completed saves: prefs.json.bak holds the first, prefs.json the second.
class PrefRecoveryTest : public ::testing::Test {
protected:
    // Saving twice is what fills both files, since the second save moves the first one into
    // prefs.json.bak. The values differ on purpose: 100 and "first" can only come from the backup,
    // 250 and "second" only from prefs.json.
    void SetUp() override {
        PrefStore store(dir.path());
        store.SetInt("Currency", 100);
        store.SetString("PlayerVehicle", "first");
        ASSERT_TRUE(store.Save().ok);
        store.SetInt("Currency", 250);
        store.SetString("PlayerVehicle", "second");
        ASSERT_TRUE(store.Save().ok);
        // Taken before a test damages the file, so cases can be cut from it and the second save
        // can be written back byte for byte.
        good = ReadFile(primary());
    }

    std::filesystem::path primary() const { return dir / "prefs.json"; }
    std::filesystem::path damaged(int n) const { return dir / ("prefs.json.damaged-" + std::to_string(n)); }

    // Passing here after prefs.json was spoiled shows that the values came from the backup, not
    // from leftovers of the damaged file.
    void ExpectFirstSave(const PrefStore& store) const {
        EXPECT_EQ(store.GetInt("Currency"), 100);
        EXPECT_EQ(store.GetString("PlayerVehicle"), "first");
    }

    TempDir dir;
    std::string good;
};

struct Damage {
    std::string name;
    std::string bytes;
};

// Builds the inputs that Load must reject: first text that does not parse, then valid JSON of the
// wrong shape, then entries whose value does not fit their type. The cuts assume that good is
// longer than 12 bytes; a cut at 0 gives an empty file, and one at size - 3 loses the closing
// brace even when a line break follows it.
std::vector<Damage> DamagedVersionsOf(const std::string& good) {
    std::vector<Damage> cases;
    for (size_t cut : {size_t{0}, size_t{1}, size_t{12}, good.size() / 3, good.size() / 2, good.size() - 3}) {
        cases.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
    }
    // The fixed seed yields the same 300 bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string garbage(300, '\0');
    for (char& c : garbage) c = static_cast<char>(rng());
    cases.push_back({"garbage", garbage});
    std::string flipped = good;
    // A raw control character is illegal in JSON both inside and outside strings, so this breaks
    // the parse wherever the middle happens to fall.
    flipped[flipped.size() / 2] = '\x01';
    cases.push_back({"one byte flipped", flipped});
    // From here on the text is valid JSON, so the parser accepts it and the checks on structure,
    // version and entries have to refuse it.
    cases.push_back({"null", "null"});
    cases.push_back({"prefs not an object", R"({"version":1,"prefs":[]})"});
    cases.push_back({"unknown version", R"({"version":7,"prefs":{}})"});
    cases.push_back(
        {"int that is text", R"({"version":1,"prefs":{"Currency":{"type":"int","value":"250"}}})"});
    // 4294967296 is 2^32. Cut down to 32 bits it would become 0, so accepting it would silently
    // turn a balance into nothing.
    cases.push_back(
        {"int out of range", R"({"version":1,"prefs":{"Currency":{"type":"int","value":4294967296}}})"});
    cases.push_back(
        {"float bad bits", R"({"version":1,"prefs":{"V":{"type":"float","value":null,"bits":"zz"}}})"});
    // 1e300 fits a double but lies far beyond the largest float, about 3.4e38.
    cases.push_back({"float too big", R"({"version":1,"prefs":{"V":{"type":"float","value":1e300}}})"});
    cases.push_back({"unknown type", R"({"version":1,"prefs":{"V":{"type":"bool","value":true}}})"});
    return cases;
}

TEST_F(PrefRecoveryTest, DamagedFileFallsBackToBackupAndIsKeptAside) {
    for (const Damage& damage : DamagedVersionsOf(good)) {
        SCOPED_TRACE(damage.name);
        WriteFile(primary(), damage.bytes);
        // Frees number 1 for this case. With the previous case's copy still there, the new one
        // would get a higher number and damaged(1) would hold the wrong bytes.
        std::filesystem::remove(damaged(1));
        Log::Capture log;
        PrefStore store(dir.path());
        const PrefResult loaded = store.Load();

        // The result reports the damage even though usable values were recovered, so a false ok
        // does not mean that the store is empty.
        EXPECT_FALSE(loaded.ok);
        EXPECT_NE(loaded.error.find("damaged"), std::string::npos) << loaded.error;
        EXPECT_EQ(log.Count(LogLevel::Warning, "prefs.json is damaged"), 1);
        ExpectFirstSave(store);
        EXPECT_EQ(ReadFile(damaged(1)), damage.bytes);
        EXPECT_FALSE(std::filesystem::exists(primary()));

        // The next end-of-frame save puts a good prefs.json back without touching the damaged copy.
        EXPECT_TRUE(store.IsDirty());
        // Recovery alone leaves the store dirty, with no setter called. Otherwise SaveIfDirty
        // would skip the write and prefs.json would stay missing.
        ASSERT_TRUE(store.SaveIfDirty().ok);
        PrefStore again(dir.path());
        EXPECT_TRUE(again.Load().ok);
        ExpectFirstSave(again);
        EXPECT_EQ(ReadFile(damaged(1)), damage.bytes);
        WriteFile(primary(), good);  // the next case starts from both saves again
    }
}

TEST_F(PrefRecoveryTest, DamagedCopiesAreNeverOverwritten) {
    // The save at the end of a pass puts a good prefs.json back, so the next pass damages a new
    // file and needs a new number.
    for (const char* bytes : {"broken one", "broken two", "broken three"}) {
        WriteFile(primary(), bytes);
        PrefStore store(dir.path());
        store.Load();
        store.SetInt("Currency", 5);
        ASSERT_TRUE(store.Save().ok);
    }
    EXPECT_EQ(
        FilesStartingWith(dir.path(), "prefs.json.damaged-"),
        (std::vector<std::string>{"prefs.json.damaged-1", "prefs.json.damaged-2", "prefs.json.damaged-3"}));
    EXPECT_EQ(ReadFile(damaged(1)), "broken one");
    EXPECT_EQ(ReadFile(damaged(3)), "broken three");
}

// A store that saves without loading first must not turn a damaged prefs.json into the .bak.
TEST_F(PrefRecoveryTest, SavingWithoutLoadingKeepsADamagedFileAside) {
    // Nobody calls Load here, so Save itself has to notice that the existing file is cut short
    // before it moves anything into the backup.
    WriteFile(primary(), good.substr(0, 20));
    PrefStore store(dir.path());
    store.SetInt("Currency", 1);
    ASSERT_TRUE(store.Save().ok);
    EXPECT_EQ(ReadFile(damaged(1)), good.substr(0, 20));
    EXPECT_NE(ReadFile(dir / "prefs.json.bak").find("first"), std::string::npos);
}

// A complete .tmp is an interrupted save that is newer than the .bak, so it is preferred.
TEST_F(PrefRecoveryTest, CompleteTempFileIsPreferredOverTheBackup) {
    {
        // A real save in a separate folder yields a complete file without disturbing the two saves
        // in dir. Its bytes must be copied inside this block, because the folder is deleted at the
        // closing brace.
        TempDir other;
        PrefStore store(other.path());
        store.SetInt("Currency", 300);
        store.SetString("PlayerVehicle", "interrupted");
        ASSERT_TRUE(store.Save().ok);
        WriteFile(dir / "prefs.json.tmp", ReadFile(other / "prefs.json"));
    }
    WriteFile(primary(), "");
    PrefStore store(dir.path());
    EXPECT_FALSE(store.Load().ok);
    EXPECT_EQ(store.GetInt("Currency"), 300);
    EXPECT_EQ(store.GetString("PlayerVehicle"), "interrupted");

    WriteFile(dir / "prefs.json.tmp", good.substr(0, good.size() / 2));  // a cut .tmp is skipped
    WriteFile(primary(), "{");
    // Loading again on the same store replaces 300 and "interrupted" from the first load instead
    // of merging with them.
    EXPECT_FALSE(store.Load().ok);
    ExpectFirstSave(store);
}

TEST_F(PrefRecoveryTest, MissingFileIsRestoredFromTheBackupWithAWarning) {
    std::filesystem::remove(primary());
    Log::Capture log;
    PrefStore store(dir.path());
    // A missing file is not damage, so ok is true here, while the warning and the dirty flag still
    // show that the backup was used.
    EXPECT_TRUE(store.Load().ok);
    ExpectFirstSave(store);
    EXPECT_EQ(log.Count(LogLevel::Warning, "using prefs.json.bak"), 1);
    EXPECT_TRUE(store.IsDirty());
}

TEST_F(PrefRecoveryTest, NoGoodCopyLeftKeepsTheReadableEntries) {
    WriteFile(dir / "prefs.json.bak", "garbage");
    // This text parses and only "Broken" has a value of the wrong type. With the backup unusable
    // too, Load falls back to picking out single entries, which saves Currency and drops the
    // other.
    WriteFile(primary(), R"({"version":1,"prefs":{"Currency":{"type":"int","value":250},
                           "Broken":{"type":"int","value":"x"}}})");
    Log::Capture log;
    PrefStore store(dir.path());
    const PrefResult loaded = store.Load();
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(log.Count(LogLevel::Error, "no good copy"), 1);
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"Currency"});
    EXPECT_EQ(store.GetInt("Currency"), 250);
    EXPECT_TRUE(std::filesystem::exists(damaged(1)));

    // Now neither file parses, so there is nothing to pick out. The store must end up empty
    // instead of keeping the 250 from the load before.
    WriteFile(primary(), "also garbage");
    WriteFile(dir / "prefs.json.bak", "");
    EXPECT_FALSE(store.Load().ok);
    EXPECT_TRUE(store.Keys().empty());
    store.SetInt("Currency", 9);
    ASSERT_TRUE(store.Save().ok);
    PrefStore again(dir.path());
    EXPECT_TRUE(again.Load().ok);
    EXPECT_EQ(again.GetInt("Currency"), 9);
    // Number 1 was taken by the first load of this test, so the second damaged file becomes number
    // 2.
    EXPECT_EQ(ReadFile(damaged(2)), "also garbage");
}

}  // namespace
}  // namespace kv

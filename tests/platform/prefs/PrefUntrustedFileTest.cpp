// Hostile and special files as the store: deep nesting, sizes past the limit, FIFOs and devices,
// and small corruptions that still read as JSON.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>

#include "platform/core/Log.h"
#include "platform/prefs/PrefCodec.h"
#include "platform/prefs/PrefStore.h"
#include "platform/prefs/PrefTestSupport.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::FilesStartingWith;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::string Nested(int depth, const std::string& inner) {
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}

// A good prefs.json (balance 5000) over a .bak (balance 4000).
class PrefUntrustedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrefStore store(dir.path());
        store.SetInt("Currency", 4000);
        store.SetInt("UnlockedLevels", 3);
        ASSERT_TRUE(store.Save().ok);
        store.SetInt("Currency", 5000);
        store.SetInt("UnlockedLevels", 4);
        store.SetFloat("MasterVolume", 0.75f);
        store.SetString("MobileControlType", "Tilt");
        ASSERT_TRUE(store.Save().ok);
        good = ReadFile(primary());
    }
    fs::path primary() const { return dir / "prefs.json"; }

    TempDir dir;
    std::string good;
};

TEST_F(PrefUntrustedFileTest, DeepNestingAnywhereIsDamageAndTheBackupIsUsed) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"version nested 70,000 deep", R"({"version":)" + Nested(70000, "1") + R"(,"prefs":{}})"},
        {"a value nested 70,000 deep",
         R"({"version":1,"prefs":{"V":{"type":"int","value":)" + Nested(70000, "1") + "}}}"},
        {"nesting left open", std::string(200000, '{')},
        {"nesting past the limit",
         R"({"version":1,"prefs":{"V":)" + Nested(PrefCodec::kMaxNesting, "0") + "}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(primary(), c.bytes);
        PrefStore store(dir.path());
        const PrefResult loaded = store.Load();
        EXPECT_FALSE(loaded.ok);
        EXPECT_NE(loaded.error.find("nested deeper"), std::string::npos) << loaded.error.substr(0, 200);
        EXPECT_LT(loaded.error.size(), 400u);  // no copy of the input in the message
        EXPECT_EQ(store.GetInt("Currency"), 4000);
        EXPECT_NE(store.LoadNotice().find("prefs.json.bak"), std::string::npos) << store.LoadNotice();
        EXPECT_EQ(ReadFile(dir / "prefs.json.damaged-1"), c.bytes);
        fs::remove(dir / "prefs.json.damaged-1");
    }
    // The format's own depth is well inside the limit.
    EXPECT_TRUE(PrefCodec::Decode(good).ok);
}

TEST_F(PrefUntrustedFileTest, AnUnsupportedVersionIsNamedWithoutPrintingIt) {
    const struct {
        const char* version;
        const char* expected;
    } cases[] = {{"7", "unsupported version 7"},
                 {R"("1")", "unsupported version (a string)"},
                 {R"({"a":[[1]]})", "unsupported version (a object)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const PrefDecoded decoded =
            PrefCodec::Decode(std::string(R"({"version":)") + c.version + R"(,"prefs":{}})");
        EXPECT_FALSE(decoded.ok);
        EXPECT_EQ(decoded.error, c.expected);
    }
}

TEST_F(PrefUntrustedFileTest, AFileLargerThanTheLimitIsDamageAndIsNotReadIntoMemory) {
    {
        // Sparse: no disk space needed.
        WriteFile(primary(), good);
        ASSERT_EQ(::truncate(primary().c_str(), static_cast<off_t>(PrefCodec::kMaxTextBytes) + 1), 0);
    }
    PrefStore store(dir.path());
    const PrefResult loaded = store.Load();
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.error.find("larger than"), std::string::npos) << loaded.error;
    EXPECT_EQ(store.GetInt("Currency"), 4000);
    EXPECT_EQ(fs::file_size(dir / "prefs.json.damaged-1"), PrefCodec::kMaxTextBytes + 1);
    EXPECT_FALSE(PrefCodec::Decode(std::string(PrefCodec::kMaxTextBytes + 1, ' ')).ok);
}

// A FIFO would block the open for ever and a device would be read until memory runs out: neither is
// read, neither is moved, and the session runs on defaults.
TEST_F(PrefUntrustedFileTest, SpecialFilesAreNeverReadNorMoved) {
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(primary());
        c.make(primary());
        PrefStore store(dir.path());
        const PrefResult loaded = store.Load();
        EXPECT_FALSE(loaded.ok);
        EXPECT_NE(loaded.error.find("not a regular file"), std::string::npos) << loaded.error;
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_TRUE(store.SavingOff());
        store.SetInt("Currency", 1);
        EXPECT_FALSE(store.Save().ok);
        EXPECT_TRUE(fs::exists(fs::symlink_status(primary())));
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(primary())));
        EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.json.damaged").empty());
        fs::remove(primary());
    }
}

// Every single flipped bit and every changed byte that still reads as a preference file is caught
// by the checksum: none loads as different data.
TEST_F(PrefUntrustedFileTest, NoSmallCorruptionLoadsAsValidData) {
    const PrefDecoded original = PrefCodec::Decode(good);
    ASSERT_TRUE(original.ok) << original.error;
    int loadedDifferent = 0, loadedSame = 0;
    std::mt19937 rng(11);
    for (size_t at = 0; at < good.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = good;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            const PrefDecoded decoded = PrefCodec::Decode(damaged);
            if (!decoded.ok) continue;
            (decoded.prefs == original.prefs ? loadedSame : loadedDifferent)++;
        }
        std::string changed = good;
        changed[at] = static_cast<char>(rng());
        const PrefDecoded decoded = PrefCodec::Decode(changed);
        if (decoded.ok && decoded.prefs != original.prefs) ++loadedDifferent;
    }
    EXPECT_EQ(loadedDifferent, 0);
    // Only changes that leave the content as it was may load (a renamed "checksum" field).
    EXPECT_LT(loadedSame, 64);
}

TEST_F(PrefUntrustedFileTest, AChecksumMismatchTakesTheDamagedPathAndFilesWithoutOneStillLoad) {
    auto root = nlohmann::json::parse(good);
    ASSERT_TRUE(root["checksum"].is_string());
    root["prefs"]["UnlockedLevels"]["value"] = 20;  // as a flipped digit would
    WriteFile(primary(), root.dump(2));
    Log::Capture log;
    PrefStore store(dir.path());
    const PrefResult loaded = store.Load();
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.error.find("checksum"), std::string::npos) << loaded.error;
    EXPECT_EQ(store.GetInt("UnlockedLevels"), 3);  // the .bak's
    EXPECT_EQ(log.Count(LogLevel::Warning, "using prefs.json.bak"), 1);

    // A file saved before the checksum existed.
    root.erase("checksum");
    WriteFile(primary(), root.dump(2));
    PrefStore legacy(dir.path());
    EXPECT_TRUE(legacy.Load().ok);
    EXPECT_EQ(legacy.GetInt("UnlockedLevels"), 20);
    EXPECT_EQ(legacy.GetInt("Currency"), 5000);

    root["checksum"] = 12;  // not text
    WriteFile(primary(), root.dump(2));
    EXPECT_FALSE(PrefCodec::Decode(ReadFile(primary())).ok);
}

TEST(PrefCodecTest, Crc32IsTheStandardOne) {
    EXPECT_EQ(PrefCodec::Crc32(""), 0u);
    EXPECT_EQ(PrefCodec::Crc32("123456789"), 0xCBF43926u);
}

}  // namespace
}  // namespace kv

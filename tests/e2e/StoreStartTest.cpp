// The game's start with a save that is damaged, special or hostile, run as the player's process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/prefs/PrefStore.h"
#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder and starts the game as a child process, so test and game meet only
// through files, the exit status and the printed output. state.json sits beside data(), so
// clearing data() leaves the last snapshot in place.
class StoreStart : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korvane-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(data());
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path data() const { return dir / "data"; }
    fs::path primary() const { return data() / "prefs.json"; }
    // Two saves: the .bak holds a balance of 4000, prefs.json 5000.
    void TwoSaves() {
        // The second Save is what leaves 4000 behind in the backup. ASSERT_TRUE returns from the
        // enclosing function, so this helper has to return void.
        kv::PrefStore store(data());
        store.SetInt("Currency", 4000);
        ASSERT_TRUE(store.Save().ok);
        store.SetInt("Currency", 5000);
        ASSERT_TRUE(store.Save().ok);
    }
    // The boot screen gives way to the menu after three seconds, so the default four reach it. An
    // argument replaces the whole default, including its --seconds.
    kvtest::GameProcess Run(const std::string& extra = "--seconds 4") {
        return kvtest::RunGameProcess("--headless " + extra + " --data-dir " + data().string() +
                                      " --state-json " + (dir / "state.json").string());
    }
    nlohmann::json State() const {
        std::ifstream in(dir / "state.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    static int Occurrences(const std::string& text, const std::string& part) {
        int n = 0;
        // Moving on by one character counts overlapping matches too: "aa" occurs twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    fs::path dir;
};

TEST_F(StoreStart, ADamagedSaveIsRestoredFromTheBackupAndSaidOnceInOneSentence) {
    TwoSaves();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a digit changed",
         [] {
             // The text is well-formed JSON with a readable balance of 5000, so only a result of
             // 4000 shows that the save was refused and the backup used.
             std::string s =
                 "{\"version\":1,\"prefs\":{\"Currency\":{\"type\":\"int\",\"value\":5000}},"
                 "\"checksum\":\"00000000\"}";
             return s;
         }()},
        {"a version nested 70,000 deep",
         "{\"version\":" + std::string(70000, '[') + "1" + std::string(70000, ']') + ",\"prefs\":{}}"},
    };
    // TwoSaves runs once, so the second case works only if the first repair left the backup with
    // its 4000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(primary(), std::ios::binary | std::ios::trunc) << c.bytes;
        const kvtest::GameProcess r = Run();
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(Occurrences(r.output, "restored from prefs.json.bak"), 1) << r.output;
        const auto state = State();
        ASSERT_FALSE(state.is_discarded());
        EXPECT_EQ(state["prefs"]["Currency"]["value"], 4000);
        // The next start finds the repaired save and says nothing.
        const kvtest::GameProcess again = Run("--seconds 1");
        EXPECT_EQ(again.status, 0);
        EXPECT_EQ(Occurrences(again.output, "restored"), 0) << again.output;
    }
}

// Opening a FIFO for reading normally waits for a writer, and here there is none, so a plain open
// would hang the start.
TEST_F(StoreStart, AFifoAsTheSaveNeitherBlocksTheStartNorIsTouched) {
    ASSERT_EQ(::mkfifo(primary().c_str(), 0644), 0);
    const kvtest::GameProcess r = Run();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Occurrences(r.output, "could not be read"), 1) << r.output;
    EXPECT_EQ(State()["scene"], "KorvaneMenu");
    EXPECT_TRUE(fs::is_fifo(primary()));
    EXPECT_FALSE(fs::exists(data() / "prefs.json.bak"));
}

// /dev/zero never reaches an end, so a reader that took in the whole script before checking it
// would not finish.
TEST_F(StoreStart, AScriptThatIsADeviceIsRefusedBeforeAnythingRuns) {
    const kvtest::GameProcess r = Run("--script /dev/zero");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("not a regular file"), std::string::npos) << r.output;
}

// The count stays stored as it is; the menu's start writes one key per career level at most.
TEST_F(StoreStart, AHugeLevelCountStartsLikeAnyOther) {
    // The lowest value is written as a subtraction because 2147483648 does not fit a 32-bit int,
    // and both list entries must have the same type for the loop to compile.
    for (int count : {10000000, -2147483647 - 1}) {
        SCOPED_TRACE(count);
        fs::remove_all(data());
        {
            kv::PrefStore store(data());
            store.SetInt("UnlockedLevels", count);
            ASSERT_TRUE(store.Save().ok);
        }
        const kvtest::GameProcess r = Run();
        ASSERT_EQ(r.status, 0) << r.output;
        const auto state = State();
        EXPECT_EQ(state["scene"], "KorvaneMenu");
        EXPECT_EQ(state["prefs"]["UnlockedLevels"]["value"], count);
        // A start that wrote one key per counted level would leave ten million keys here.
        EXPECT_LT(state["prefs"].size(), 300u);
        EXPECT_FALSE(state["prefs"].contains("levelss20"));
        EXPECT_LT(fs::file_size(primary()), 64u * 1024u);
    }
}

TEST_F(StoreStart, TheSnapshotWritesTextsThatAreNotUtf8AsTheStoreDoes) {
    {
        kv::PrefStore store(data());
        // Neither this value nor the key below is valid UTF-8, which JSON requires, so the
        // snapshot gives them in hex: the bytes ff fe become "fffe", and k (6b) followed by ff
        // becomes "6bff" under prefsHexKeys.
        store.SetString("PlayerName", std::string("\xff\xfe", 2));
        store.SetInt(std::string("k\xff", 2), 3);
        ASSERT_TRUE(store.Save().ok);
    }
    const kvtest::GameProcess r = Run("--seconds 1");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto state = State();
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["prefs"]["PlayerName"]["bytes"], "fffe");
    EXPECT_EQ(state["prefsHexKeys"]["6bff"]["value"], 3);
}

TEST_F(StoreStart, WithoutAnAdvertNetworkTheFailuresAreLoggedOnce) {
    const kvtest::GameProcess r = Run("--seconds 12 --verbose --ads off");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Occurrences(r.output, "interstitial failed to load"), 1) << r.output;
    EXPECT_EQ(Occurrences(r.output, "rewarded video failed to load"), 1);
}

}  // namespace

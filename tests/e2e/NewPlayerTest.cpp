// What a new player meets on the command line: runs that would go on or stop without a word, bad
// seeds, a data folder that cannot take a save, and the snapshot's names for stored types.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

// Runs the game binary with input a newcomer might give, and checks both its exit status and what
// it says. Each test has its own temporary folder, emptied before and removed after; the data
// folder "d" inside it is left for the game to create. Where a run might not end by itself it goes
// through the timeout command, which stops it and returns 124.
class NewPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korvane-newplayer-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Owner rights are put back before deleting. The error_code forms keep a failed clean-up
        // from throwing and turning a passed test into a failed one.
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // Moves on by one character after each hit, so overlapping matches count as well.
    static size_t Count(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    // Begins with a space so that it can be joined straight onto other arguments.
    std::string DataDir() const { return " --data-dir " + (dir / "d").string(); }
    fs::path dir;
};

}  // namespace

TEST_F(NewPlayer, ARunWithNoEndGivenSaysSoAtTheStart) {
    // Still running after two seconds: timeout ends it, and by then the note must be out.
    kvtest::GameProcess r = kvtest::RunGameProcess("--headless" + DataDir(), "timeout 2");
    // 124 is what timeout returns when it had to stop the command, so here it is the expected end
    // and proves that the run was still going.
    EXPECT_EQ(r.status, 124) << "the run goes on until stopped\n" << r.output;
    EXPECT_NE(r.output.find("goes on until the game quits"), std::string::npos) << r.output;
}

TEST_F(NewPlayer, AnEmptyScriptEndsTheRunAtOnceAndSaysWhy) {
    const fs::path script = dir / "empty.kvs";
    std::ofstream(script) << "# only a comment\n\n";
    kvtest::GameProcess r =
        kvtest::RunGameProcess("--headless" + DataDir() + " --script " + script.string(), "timeout 20");
    // Status 0 rather than 124 shows that the run ended by itself, although no length was given.
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("has no commands"), std::string::npos) << r.output;
}

TEST_F(NewPlayer, AFolderAsTheScriptIsRefusedBeforeAnythingRuns) {
    kvtest::GameProcess r =
        kvtest::RunGameProcess("--headless" + DataDir() + " --script " + dir.string(), "timeout 20");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("not a regular file"), std::string::npos) << r.output;
}

TEST_F(NewPlayer, ASeedOutsideTheWholeNumbersIsRefusedLikeOtherBadNumbers) {
    // A negative number, 2 to the power 64 (one more than an unsigned 64-bit number can hold), a
    // far longer number, a leading plus sign and hexadecimal. A lenient number parser could wrap,
    // cut short or accept these.
    for (const char* seed : {"-1", "18446744073709551616", "99999999999999999999999", "+5", "0x10"}) {
        SCOPED_TRACE(seed);
        // With zero seconds, an accepted seed would end the run at once with status 0 and fail the
        // check quickly.
        kvtest::GameProcess r =
            kvtest::RunGameProcess("--headless --seconds 0" + DataDir() + " --seed " + seed);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("--seed needs a whole number"), std::string::npos) << r.output;
    }
}

TEST_F(NewPlayer, ASaveThatFailsIsSaidOnceNamingTheFolderAndTheGameGoesOn) {
    // A file where the folder should be, and a folder that cannot be written: either way the menu's
    // first-run defaults cannot reach the disk.
    const fs::path notAFolder = dir / "file", readOnly = dir / "readonly";
    std::ofstream(notAFolder) << "not a folder";
    fs::create_directories(readOnly);
    // Read and execute rights let the folder be entered and listed, but no file can be created in
    // it.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    // Root may write whatever the permission bits say. The save would then succeed and there would
    // be no message to look for, so the loop skips this case.
    const bool canWriteAnyway = ::access(readOnly.c_str(), W_OK) == 0;  // root
    for (const fs::path& data : {notAFolder, readOnly}) {
        SCOPED_TRACE(data.string());
        if (data == readOnly && canWriteAnyway) continue;
        const fs::path state = dir / "state.json";
        // Five seconds take the game past the menu's first start, where the defaults are saved and
        // the failure shows.
        kvtest::GameProcess r = kvtest::RunGameProcess("--headless --seconds 5 --data-dir " + data.string() +
                                                       " --state-json " + state.string());
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(Count(r.output, data.string()), 1u) << "said once, naming the folder:\n" << r.output;
        // A single line break means that the message is all the run printed, so a second complaint
        // in other words would fail too.
        EXPECT_EQ(Count(r.output, "\n"), 1u) << "in one line:\n" << r.output;
        std::ifstream in(state);
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded());
        EXPECT_EQ(j["scene"], "KorvaneMenu") << "the game went on to the menu";
    }
}

TEST_F(NewPlayer, TheSnapshotNamesTextPreferencesAsTheStoreDoes) {
    const fs::path state = dir / "state.json";
    kvtest::GameProcess r =
        kvtest::RunGameProcess("--headless --seconds 4" + DataDir() + " --state-json " + state.string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream in(state);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    // The menu's first start writes the steering choice as text.
    EXPECT_EQ(j["prefs"]["MobileControlType"], (nlohmann::json{{"type", "string"}, {"value", "Tilt"}}));
    std::ifstream saved(dir / "d" / "prefs.json");
    nlohmann::json file = nlohmann::json::parse(saved, nullptr, false);
    ASSERT_FALSE(file.is_discarded());
    // Looks for the quoted word anywhere in the saved file, so the test holds the type name fixed
    // but not the file's layout.
    EXPECT_NE(file.dump().find("\"string\""), std::string::npos) << "the store's own word: " << file.dump();
}

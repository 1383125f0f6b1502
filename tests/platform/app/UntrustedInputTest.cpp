// What the command line and the automation interface take from outside: scripts that are devices,
// FIFOs or huge, preference texts that are not UTF-8 in the snapshot, and frame times too short.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/app/Options.h"
#include "platform/app/Script.h"
#include "platform/app/StateJson.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefTestSupport.h"

using namespace kv;
namespace fs = std::filesystem;

// Each bad path is paired with a fragment of the message it must produce, so a refusal for the
// wrong reason fails too. The ordinary script at the end shows that the checks do not simply
// refuse everything.
TEST(ScriptFile, OnlyARegularFileWithinTheLimitIsRead) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    test::WriteFile(dir / "good.kvs", "wait 1\nquit\n");
    test::WriteFile(dir / "huge.kvs", "");
    // Lengthens the empty file to one byte past kMaxScriptBytes without writing that much data.
    ASSERT_EQ(::truncate((dir / "huge.kvs").c_str(), static_cast<off_t>(kMaxScriptBytes) + 1), 0);
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {"/dev/zero", "not a regular file"},              // would be read until memory runs out
        {(dir / "fifo").string(), "not a regular file"},  // would block the start for ever
        {dir.path().string(), "not a regular file"},
        {(dir / "huge.kvs").string(), "larger than"},
        {(dir / "missing.kvs").string(), "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ScriptParseResult r = ParseScriptFile(c.path);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
    const ScriptParseResult good = ParseScriptFile((dir / "good.kvs").string());
    ASSERT_TRUE(good.ok()) << good.error;
    EXPECT_EQ(good.commands.size(), 2u);
}

// The rows bracket both ends of the accepted range: 0.0005 is refused and 0.001 taken, 1 is taken
// and 1.5 refused. 1e-9 is a well-formed number, refused for its size and not its spelling.
TEST(FrameTimeOption, ShorterThanAMillisecondIsRefused) {
    const struct {
        const char* value;
        bool accepted;
    } cases[] = {{"0.0005", false}, {"1e-9", false}, {"0", false},  {"0.001", true},
                 {"0.02", true},    {"1", true},     {"1.5", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const OptionsResult r = ParseOptions({"--frame-time", c.value});
        EXPECT_EQ(r.error.empty(), c.accepted) << r.error;
        if (!c.accepted) {
            EXPECT_NE(r.error.find("--frame-time"), std::string::npos);
        }
    }
}

class StateSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::SetStore(&store);
        world.RegisterScene("Empty", 0, [](Scene&) {});
        world.LoadSceneNow("Empty");
    }
    // The store is registered by pointer and belongs to the fixture, so it is unregistered here,
    // before the members are destroyed.
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    PrefStore store;
    World world;
    test::TempDir dir;
};

// Written the way the store's file writes them: hex under "bytes", hex keys under "prefsHexKeys".
TEST_F(StateSnapshot, TextsAndKeysThatAreNotUtf8AreWrittenAsHex) {
    // The literal is split after the ff byte because a hex escape swallows the hex digits that
    // follow it, and d is one. The length 4 counts R, ff, d and i.
    store.SetString("PlayerName", std::string("R\xff"
                                              "di",
                                              4));
    store.SetString("Plain", "Tilt");
    // c3 opens a two-byte UTF-8 sequence whose second byte never comes, so the key is not valid
    // text.
    store.SetInt(std::string("key\xc3", 4), 7);
    const fs::path path = dir / "state.json";
    std::string error;
    ASSERT_TRUE(WriteStateJson(world, path.string(), &error)) << error;
    // The JSON parser rejects strings that are not UTF-8, so a raw byte left in the file would
    // already fail here.
    const auto j = nlohmann::json::parse(test::ReadFile(path));
    EXPECT_EQ(j["prefs"]["PlayerName"], (nlohmann::json{{"type", "string"}, {"bytes", "52ff6469"}}));
    EXPECT_EQ(j["prefs"]["Plain"], (nlohmann::json{{"type", "string"}, {"value", "Tilt"}}));
    EXPECT_EQ(j["prefsHexKeys"]["6b6579c3"], (nlohmann::json{{"type", "int"}, {"value", 7}}));
    // The hex entry replaces the plain one; the key must not turn up in both places.
    EXPECT_FALSE(j["prefs"].contains(std::string("key\xc3", 4)));
}

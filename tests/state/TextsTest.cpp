/*
 * Checks how Texts::Load turns texts.json from the asset folder into a table, what Get and Has
 * answer from it, and what error it leaves when the file is unusable. The fixture's tests write
 * their own file into a scratch folder before calling Load, because Load reads from the folder
 * Assets points at. The last test has no fixture and loads from the folder in force when it runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/Assets.h"
#include "state/Texts.h"

namespace {

// Points the asset folder at a scratch one holding the given texts.json; the real one comes back after.
class TextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = kv::Assets::Directory();
        dir_ = std::filesystem::temp_directory_path() / ("kv_texts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        kv::Assets::SetDirectory(dir_);
    }
    void TearDown() override {
        // The folder goes back before Load, so that the reload reads the real table for whatever
        // test runs next.
        kv::Assets::SetDirectory(saved_);
        std::string ignored;
        Texts::Load(&ignored);
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // Load.
    void Write(const std::string& body) { std::ofstream(dir_ / "texts.json") << body; }

    std::filesystem::path saved_, dir_;
};

}  // namespace

TEST_F(TextsTest, NestedGroupsGiveDottedKeysAndAMissingKeyShowsItself) {
    Write(R"({"race": {"hud": {"wrongWay": "WRONG WAY"}}, "play": "PLAY"})");
    std::string error;
    ASSERT_TRUE(Texts::Load(&error)) << error;
    EXPECT_EQ(Texts::Get("race.hud.wrongWay"), "WRONG WAY");
    EXPECT_EQ(Texts::Get("play"), "PLAY");
    EXPECT_TRUE(Texts::Has("play"));
    EXPECT_FALSE(Texts::Has("race.hud"));
    EXPECT_EQ(Texts::Get("race.nothing"), "race.nothing");
}

TEST_F(TextsTest, ABrokenTableIsOneSentenceNamingTheFile) {
    struct Case {
        const char* body;
        const char* says;
    } cases[] = {
        {nullptr, "is missing"},
        {"{\"a\": ", "is not valid JSON"},
        {"[1, 2]", "is not valid JSON"},
        {R"({"a": {"b": 3}})", "\"a.b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // Clears the previous case's file; the nullptr case then writes none.
        std::filesystem::remove(dir_ / "texts.json");
        if (c.body) Write(c.body);
        std::string error;
        EXPECT_FALSE(Texts::Load(&error));
        EXPECT_NE(error.find("texts.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(GameTexts, TheShippedTableLoads) {
    std::string error;
    EXPECT_TRUE(Texts::Load(&error)) << error;
}

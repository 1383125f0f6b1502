// Automation scripts: what the parser refuses (status 2 before anything runs) and what the runner
// checks (status 1 with the line, what was expected and what was found).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/app/Script.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"

using namespace kv;

// Every row has to fail as a whole script, with an error that gives both the line number and the
// usage or the unknown word.
TEST(ScriptParse, MalformedLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"wait", "usage: wait SECONDS"},
        {"wait -1", "usage: wait SECONDS"},
        {"wait-scene Menu soon", "usage: wait-scene NAME [TIMEOUT]"},
        {"slider Volume loud", "usage: slider NAME VALUE"},
        {"toggle Sound maybe", "usage: toggle NAME on|off"},
        {"dropdown Quality -1", "usage: dropdown NAME INDEX"},
        {"key Up sideways", "usage: key KEY down|up"},
        {"key Uup down", "unknown key \"Uup\""},
        {"tilt 1 2", "usage: tilt X Y Z"},
        {"pref-int Laps two", "usage: pref-int KEY VALUE"},
        {"pref-float Volume", "usage: pref-float KEY VALUE"},
        {"expect-active Panel yes", "usage: expect-active NAME true|false"},
        {"quit now", "usage: quit"},
        {"jump Title", "unknown command \"jump\""},
    };
    for (const Case& c : cases) {
        ScriptParseResult r = ParseScript(std::string("# a comment\n\nwait 1\n") + c.line + "\nquit\n");
        EXPECT_FALSE(r.ok()) << c.line;
        EXPECT_NE(r.error.find(std::string("line 4: ") + c.message), std::string::npos) << c.line << ": " << r.error;
        EXPECT_TRUE(r.commands.empty()) << "nothing of a malformed script runs";
    }
    // A key name may contain a space: in "key Left Shift down" the last word is the state and the
    // words before it are the key.
    for (const char* good : {"key Left Shift down", "key Return up", "key W down", "key Space up", "key Escape down"})
        EXPECT_TRUE(ParseScript(good).ok()) << good;
}

TEST(ScriptParse, TextAndValueAreTheRestOfTheLineAsItStands) {
    // Only one space separates the name from the text. Of the two after Panel/Label the second
    // belongs to the text, as does the space at the end, while the carriage return is dropped.
    ScriptParseResult r = ParseScript(
        "expect-text Panel/Label  two  spaces inside and one after \r\n"
        "type PlayerName #1 rider\n"
        "pref-text RaceType Circuit\n"
        "expect-text itemPrice\n");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.commands.size(), 4u);
    EXPECT_EQ(r.commands[0].args, (std::vector<std::string>{"Panel/Label", " two  spaces inside and one after "}));
    EXPECT_EQ(r.commands[1].args[1], "#1 rider") << "a # inside a text is text";
    EXPECT_EQ(r.commands[2].args[1], "Circuit");
    // The missing text still yields a second argument, so the command has the same shape as one
    // with a text.
    EXPECT_EQ(r.commands[3].args[1], "") << "an empty text is expected";
}

namespace {

class ScriptRun : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::SetStore(&store); }
    // PlayerPrefs was given a pointer to this fixture's store, so it is cleared here, before the
    // store is destroyed.
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }

    // Runs a script to its end (or first failure) with frames in between.
    ScriptRunner::Status Run(const std::string& text, std::string* failure = nullptr) {
        ScriptParseResult parsed = ParseScript(text);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        // Each call makes a new runner but keeps the world and the store, so a later script in the
        // same test sees what earlier ones left.
        ScriptRunner runner(parsed.commands, {});
        // Steps before each frame, so commands ahead of the first wait run before any frame. After
        // 600 frames, ten seconds of game time, an unfinished script is given up and its status
        // stays Running, which matches neither Finished nor Failed.
        for (int i = 0; i < 600 && runner.Step(w) == ScriptRunner::Status::Running; ++i) w.Frame(1.0f / 60.0f);
        if (failure) *failure = runner.failure();
        return runner.status();
    }
    Text* Label(const std::string& name, const std::string& text, Transform* parent = nullptr) {
        auto* t = GameObject::Create(name, parent)->AddComponent<Text>();
        t->SetText(text);
        return t;
    }

    PrefStore store;
    World w;
};

}  // namespace

TEST_F(ScriptRun, FloatPreferencesCompareToSixSignificantDigits) {
    struct Case {
        float stored;
        const char* expected;
        bool passes;
    };
    // One third is written as 0.333333 to six digits, so "0.33333" is refused; 123456.7 rounds to
    // 123457. The product 0.1f * 3.0f matches "0.3" whatever its last bits, negative zero matches
    // "0", and a space after the number does not matter.
    const Case cases[] = {
        {0.01f, "0.01", true},         {0.3f, "0.3", true},           {0.1f * 3.0f, "0.3", true},
        {1.0f / 3.0f, "0.333333", true}, {1.0f / 3.0f, "0.33333", false}, {0.75f, "0.76", false},
        {-0.0f, "0", true},            {123456.7f, "123457", true},   {0.3f, "0.3 ", true},
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetFloat("MasterVolume", c.stored);
        std::string failure;
        auto status = Run(std::string("expect-pref MasterVolume ") + c.expected + "\n", &failure);
        // The status must agree with the table in both directions, so a comparison that is too
        // lenient fails here as well as one that is too strict.
        EXPECT_EQ(status == ScriptRunner::Status::Finished, c.passes) << c.stored << " vs " << c.expected;
        if (!c.passes) {
            EXPECT_NE(failure.find("script line 1: expect-pref MasterVolume"), std::string::npos);
        }
    }
    PlayerPrefs::SetInt("Laps", 3);
    EXPECT_EQ(Run("expect-pref Laps 3\nexpect-no-pref Nothing\n"), ScriptRunner::Status::Finished);
    // A missing key fails even against 0, so the usual default is not mistaken for a stored value.
    EXPECT_EQ(Run("expect-pref Missing 0\n"), ScriptRunner::Status::Failed);
}

TEST_F(ScriptRun, NamesFindTheFirstActiveObjectAndPathsNarrowIt) {
    // Created first and then switched off, so a lookup that took the first "Caption" regardless of
    // its state would find this one. The active one under Panel comes next, and the third is
    // reached only by its path.
    auto* hidden = Label("Caption", "hidden");
    hidden->gameObject()->SetActive(false);
    auto* panel = GameObject::Create("Panel");
    Label("Caption", "shown", panel->transform());
    auto* other = GameObject::Create("Other");
    Label("Caption", "other", other->transform());

    std::string failure;
    // The last line shows that a name no object has counts as inactive and is not an error.
    EXPECT_EQ(Run("expect-text Caption shown\n"
                  "expect-text Other/Caption other\n"
                  "expect-active Caption true\n"
                  "expect-active Nobody false\n",
                  &failure),
              ScriptRunner::Status::Finished)
        << failure;

    // Now no caption is active: the first is off itself and the other two are off through their
    // parents, which leave their own flags unchanged.
    panel->SetActive(false);
    other->SetActive(false);
    EXPECT_EQ(Run("expect-active Caption false\nexpect-active Panel/Caption false\n", &failure),
              ScriptRunner::Status::Finished)
        << failure;

    EXPECT_EQ(Run("wait 0.1\nexpect-text Caption shown\n", &failure), ScriptRunner::Status::Failed);
    EXPECT_NE(failure.find("script line 2: expect-text Caption shown"), std::string::npos) << failure;
    EXPECT_NE(failure.find("expected"), std::string::npos);
    EXPECT_NE(failure.find("none"), std::string::npos) << "says what it found: " << failure;
}

// The race options of the command line (--race THEME:LEVEL, --race freeride, --autopilot) and the
// script command "autopilot on|off", which sets the switch the game reads and tells its handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Autopilot.h"
#include "platform/app/Options.h"
#include "platform/app/Script.h"
#include "platform/core/World.h"

using namespace kv;

// The edges of the level range are 1 and 20: "stadium:1" and "city:20" are taken, "stadium:0" and
// "city:21" refused. Free ride comes back as the theme "freeride" with level 0 and accepts no
// level of its own.
TEST(RaceOptions, ACareerLevelOrFreeRideIsTakenAndAnythingElseRefused) {
    struct Case {
        const char* value;
        bool ok;
        const char* theme;
        int level;
    };
    const Case cases[] = {
        {"beach:7", true, "beach", 7}, {"stadium:1", true, "stadium", 1},
        {"city:20", true, "city", 20}, {"freeride", true, "freeride", 0},
        {"city:21", false, "", 0},     {"stadium:0", false, "", 0},
        {"beach:", false, "", 0},      {"beach:7x", false, "", 0},
        {"desert:3", false, "", 0},    {"freeride:2", false, "", 0},
        {"7", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        OptionsResult r = ParseOptions({"--headless", "--race", c.value});
        EXPECT_EQ(r.error.empty(), c.ok) << r.error;
        // A refused value must be quoted in the error. Its theme and level in the table are
        // placeholders, since the loop moves on before reading them.
        if (!c.ok) {
            EXPECT_NE(r.error.find(std::string("\"") + c.value + "\""), std::string::npos) << r.error;
            continue;
        }
        std::string theme;
        // No case expects -1, so a parse that succeeds without setting the level is noticed.
        int level = -1;
        // The option holds the choice unsplit; this call takes it apart, for example "city:20"
        // into "city" and 20.
        ASSERT_TRUE(ParseRaceChoice(r.options.race, &theme, &level));
        EXPECT_EQ(theme, c.theme);
        EXPECT_EQ(level, c.level);
    }
    EXPECT_EQ(ParseOptions({"--race"}).error, "--race needs a value");
    EXPECT_TRUE(ParseOptions({"--autopilot"}).options.autopilot);
    EXPECT_FALSE(ParseOptions({}).options.autopilot);
    const std::string usage = UsageText();
    EXPECT_NE(usage.find("--race THEME:LEVEL"), std::string::npos);
    EXPECT_NE(usage.find("freeride"), std::string::npos);
    EXPECT_NE(usage.find("first-run defaults"), std::string::npos);
    EXPECT_NE(usage.find("--autopilot"), std::string::npos);
}

TEST(RaceOptions, TheScriptSwitchesTheAutopilotAndTellsTheGame) {
    std::vector<bool> told;
    Autopilot::SetHandler([&told](bool on) { told.push_back(on); });
    // Starts from a known off state, then forgets whatever that call told the handler, so that
    // only the script's switches are compared.
    Autopilot::Set(false);
    told.clear();
    ScriptParseResult parsed = ParseScript("autopilot on\nwait 0.1\nautopilot off\nautopilot on\n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    World world;
    ScriptRunner runner(parsed.commands, {});
    // The first step runs "autopilot on" and stops at the wait, so the switch is already on before
    // any frame has run.
    EXPECT_EQ(runner.Step(world), ScriptRunner::Status::Running) << "waits after the first switch";
    EXPECT_TRUE(Autopilot::on());
    // The wait of 0.1 s takes about 6 frames; the limit of 30 ends the loop if the script never
    // finishes.
    for (int i = 0; i < 30 && runner.Step(world) == ScriptRunner::Status::Running; ++i)
        world.Frame(1.0f / 60.0f);
    EXPECT_EQ(runner.status(), ScriptRunner::Status::Finished);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(Autopilot::on());
    for (const char* bad : {"autopilot", "autopilot yes", "autopilot on now"}) {
        ScriptParseResult r = ParseScript(bad);
        EXPECT_FALSE(r.ok()) << bad;
        EXPECT_NE(r.error.find("usage: autopilot on|off"), std::string::npos) << r.error;
    }
    // The handler refers to the local vector, so it is removed before the test ends, and before
    // the last Set so that this call does not reach it.
    Autopilot::SetHandler(nullptr);
    Autopilot::Set(false);
}

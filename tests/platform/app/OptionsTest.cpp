// The command line's seeds and the notes for runs that would otherwise go on or stop without a word.
#include <gtest/gtest.h>

#include "platform/app/Options.h"

using namespace kv;

// Runs each text through ParseSeed and through the whole --seed option, so the two have to agree
// on what is taken.
TEST(SeedOption, OnlyPlainDigitsThatFitAreTaken) {
    const struct {
        const char* text;
        // No value means the text is refused, which keeps a refusal apart from 0, itself a valid
        // seed.
        std::optional<unsigned long long> seed;
    } cases[] = {
        {"0", 0ull},
        {"42", 42ull},
        {"18446744073709551615", kMaxSeed},  // the largest that fits
        {"-1", std::nullopt},                // strtoull would wrap it to the largest
        {"18446744073709551616", std::nullopt},
        {"000000000000000000000001", std::nullopt},  // too long to be meant
        {"+3", std::nullopt},
        {" 3", std::nullopt},
        {"3x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseSeed(c.text), c.seed);
        const OptionsResult r = ParseOptions({"--seed", c.text});
        EXPECT_EQ(r.error.empty(), c.seed.has_value()) << r.error;
        if (c.seed) {
            EXPECT_EQ(r.options.seed, c.seed);
        }
    }
}

// The variants start as copies of the headless options and differ in one field, so a change in the
// note can be traced to that field.
TEST(RunLengthNote, SaidOnlyWhenTheRunHasNoEndOrAnEmptyScript) {
    AppOptions headless;
    headless.headless = true;
    AppOptions timed = headless;
    timed.seconds = 3.0f;
    AppOptions demo = headless;
    demo.demo = true;
    AppOptions withScript = headless;
    withScript.script = "empty.kvs";
    AppOptions windowed;
    const struct {
        const char* what;
        AppOptions options;
        // The number of commands in the script, or no value when there is no script to count. With
        // the same options, 3 commands give no note and 0 commands do, unless a run time is set as
        // well.
        std::optional<size_t> commands;
        const char* says;  // part of the note; empty for none
    } cases[] = {
        {"headless, no end", headless, std::nullopt, "goes on until the game quits"},
        {"headless with seconds", timed, std::nullopt, ""},
        {"demo has its own script", demo, std::nullopt, ""},
        {"a script with commands", withScript, size_t{3}, ""},
        {"an empty script", withScript, size_t{0}, "empty.kvs has no commands"},
        {"an empty script with seconds",
         [&] {
             AppOptions o = withScript;
             o.seconds = 2.0f;
             return o;
         }(),
         size_t{0}, ""},
        {"a window is played until closed", windowed, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string note = RunLengthNote(c.options, c.commands);
        // An empty expectation needs its own branch: find("") succeeds in any string, so the
        // search below would pass whatever the note said.
        if (*c.says == '\0')
            EXPECT_EQ(note, "");
        else
            EXPECT_NE(note.find(c.says), std::string::npos) << note;
    }
}

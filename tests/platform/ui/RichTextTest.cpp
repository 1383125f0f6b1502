// Rich-text labels: the text is kept as written, readers get it without tags, the renderer gets runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"

namespace kvtest {
namespace {

using kv::Color;
using kv::RichText;
using kv::TextRun;
using kv::TextStyle;

// Each input is checked two ways, through Strip against plain and through Parse against runs. In
// each row the run texts joined in order give plain, so a new row should keep that too.
struct RunCase {
    const char* text;
    const char* plain;
    std::vector<std::string> runs;  // run texts in order
};

// A tag is removed only if its name is known, its value parses and, for a closing tag, one of its
// kind is open; otherwise it stays as literal text. A rejected opener therefore leaves its closer
// literal too, as with #GGGGGG. An opener that is never closed is still removed.
const RunCase kCases[] = {
    {"Congratulations, you have unlocked <color=green>Beach Mode</color> theme",
     "Congratulations, you have unlocked Beach Mode theme",
     {"Congratulations, you have unlocked ", "Beach Mode", " theme"}},
    {"<color=#FF0000>x</color>", "x", {"x"}},
    {"<b>Bold</b> and <i>it</i>", "Bold and it", {"Bold", " and ", "it"}},
    {"a < b > c", "a < b > c", {"a < b > c"}},
    {"<unknown>tag</unknown>", "<unknown>tag</unknown>", {"<unknown>tag</unknown>"}},
    {"</color>stray", "</color>stray", {"</color>stray"}},
    {"<color=#GGGGGG>bad</color>", "<color=#GGGGGG>bad</color>", {"<color=#GGGGGG>bad</color>"}},
    {"<b>open", "open", {"open"}},
    {"<<b>x</b>", "<x", {"<", "x"}},
    {"<color=red>a<color=#0000FF>b</color>c</color>", "abc", {"a", "b", "c"}},
    {"", "", {}},
};

TEST(RichText, StripsWellFormedTagsAndKeepsEverythingElse) {
    for (const RunCase& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RichText::Strip(c.text), c.plain);
        std::vector<std::string> texts;
        for (const TextRun& r : RichText::Parse(c.text, TextStyle())) texts.push_back(r.text);
        EXPECT_EQ(texts, c.runs);
    }
}

TEST(RichText, RunsCarryColourWeightAndSize) {
    // The size 30 differs from the 48 used in a tag below, so an inherited size can be told from a
    // tagged one.
    TextStyle base{Color::white, false, false, 30};
    auto runs = RichText::Parse("<color=red>a<color=#0000FF80>b</color>c</color>", base);
    // The count is asserted before the runs are indexed, so a wrong split ends the test instead of
    // reading past the end.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].style.color, Color::red);
    // Eight hex digits carry alpha last: 80 is 128, giving 128/255 or about 0.5.
    EXPECT_EQ(runs[1].style.color, Color(0, 0, 1, 128 / 255.0f));
    EXPECT_EQ(runs[2].style.color, Color::red) << "closing the inner tag restores the outer colour";

    // The tags cross instead of nesting, and each closer ends only its own kind: x is bold at 30,
    // y bold at 48, z regular at 48, and w is back to the base style.
    runs = RichText::Parse("<b>x<size=48>y</b>z</size>w", base);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_TRUE(runs[0].style.bold && runs[1].style.bold);
    EXPECT_EQ(runs[1].style.size, 48);
    EXPECT_FALSE(runs[2].style.bold) << "</b> ends the bold even inside the size tag";
    EXPECT_EQ(runs[2].style.size, 48);
    EXPECT_EQ(runs[3].style, base);

    runs = RichText::Parse("<color='#00FF00'>q</color>", base);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].style.color, Color(0, 1, 0)) << "quoted values";
}

TEST_F(UiTest, LabelsKeepTheirTagsAndStartRunsFromTheirOwnStyle) {
    auto* label = Box("modeDesctiptionText", nullptr, {0, 0, 800, 100})->AddComponent<kv::Text>();
    const std::string text = "Congratulations, you have unlocked <color=green>City Mode</color> theme";
    label->SetText(text);
    label->SetColor(Color(0.2f, 0.2f, 0.2f, 0.5f));
    label->bold = true;
    label->fontSize = 40;
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(label->PlainText(), "Congratulations, you have unlocked City Mode theme");
    auto runs = label->Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].style, (TextStyle{Color(0.2f, 0.2f, 0.2f, 0.5f), true, false, 40}));
    // The label's own red and green are equal at 0.2, so a strict difference shows that the tag's
    // colour replaced them.
    EXPECT_GT(runs[1].style.color.g, runs[1].style.color.r);
    EXPECT_TRUE(runs[1].style.bold);

    // With the flag off, PlainText and Runs both treat the tags as ordinary characters, in one
    // run.
    label->supportRichText = false;
    EXPECT_EQ(label->PlainText(), text);
    ASSERT_EQ(label->Runs().size(), 1u);
    EXPECT_EQ(label->Runs()[0].text, text);

    kv::TextMesh mesh;
    mesh.text = "<b>88</b> KPH";
    EXPECT_EQ(mesh.PlainText(), "88 KPH");
}

}  // namespace
}  // namespace kvtest

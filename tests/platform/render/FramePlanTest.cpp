// The frame plan: where the screen cameras draw and how their picture reaches the frame, for
// every mix of resolution scale, anti-aliasing, multisample budget and motion blur, and the
// fallbacks when a target cannot be created. No GPU needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/FramePlan.h"

using namespace kv;

namespace {

// Feeds plain input structs to PlanFrame and MultisampleBands and checks the plans they return. A
// table of named cases pins down exact results, two smaller tests cover the trail share and the
// band count, and a grid of inputs checks rules that must hold whatever the exact numbers are.
// Nothing is shared between cases, since inputs are built and passed by value.
constexpr size_t kBudget16MB = 16u << 20;
using Dest = FramePlan::Destination;

// A 1280x720 frame with nothing on: the inputs each case changes.
FrameInputs Frame720() {
    FrameInputs in;
    in.width = 1280;
    in.height = 720;
    return in;
}

// The rows in Cases() fill this by position, and neighbouring fields share types, so reordering
// two of them would still compile and silently compare the wrong values.
struct Expected {
    int sceneWidth, sceneHeight;
    int samples, bands, bandRows;
    bool trail, direct, scenePicture, viaBand, bandDrawnOver;
    Dest destination;
    bool pictureOnFrame;
};

// The name is traced by the test, so a failed check tells which mix of inputs it came from.
struct Case {
    std::string name;
    FrameInputs in;
    Expected want;
};

// Takes the inputs by value and returns the changed copy, so calls start from a fresh base and the
// fields not listed here keep what the base had.
FrameInputs With(FrameInputs in, float scale, int samples, size_t budget, float blur) {
    in.resolutionScale = scale;
    in.samples = samples;
    in.multisampleBudget = budget;
    in.blur = blur;
    return in;
}

// The banded rows follow from eight bytes per sample. A 1280x720 scene at 4 samples needs 1280 *
// 720 * 4 * 8 = 29,491,200 bytes, more than the 16,777,216 allowed, so it splits into two bands of
// 360 rows. At half scale it needs 7,372,800 bytes and stays in one band. A budget of 0 means no
// limit.
std::vector<Case> Cases() {
    FrameInputs frameMs = With(Frame720(), 1.0f, 4, 0, 0.0f);
    // The budget is unlimited here, so the band in the expected row comes from the multisampled
    // frame alone and not from memory.
    frameMs.frameMultisampled = true;
    FrameInputs noMs = With(Frame720(), 1.0f, 4, kBudget16MB, 0.0f);
    // Four samples are asked for, but the plan must report 0 and draw directly into the frame.
    noMs.multisampleAvailable = false;
    FrameInputs noTrail = With(Frame720(), 1.0f, 0, 0, 0.5f);
    // At full scale and without samples, blur is the one reason for an extra target, so losing the
    // trail brings the plan back to direct drawing.
    noTrail.trailAvailable = false;
    FrameInputs noScene = With(Frame720(), 0.5f, 4, kBudget16MB, 0.0f);
    // Half scale cannot work without a scene picture, so the expected size returns to 1280x720,
    // and the samples go as well.
    noScene.scenePictureAvailable = false;
    FrameInputs noSceneUnneeded = With(Frame720(), 1.0f, 4, 0, 0.0f);
    // With full scale and no blur the plan never asks for a scene picture, so its absence must not
    // cost the samples.
    noSceneUnneeded.scenePictureAvailable = false;
    // 721 rows at the least band height: 45 bands of 17 rows would leave the last two empty.
    FrameInputs oddRows = With(Frame720(), 1.0f, 4, 1, 0.0f);
    // A budget of one byte forces the least band height. 721 / 16 gives 45 bands, and 721 / 45
    // rounds up to 17 rows; 17 rows then need only 43 bands, the last holding 721 - 42 * 17 = 7
    // rows.
    oddRows.height = 721;
    // clang-format off
    return {
        {"nothing on: straight into the frame", Frame720(),
         {1280, 720, 0, 1, 720, false, true, false, false, false, Dest::Frame, false}},
        {"half scale: a scene picture stretched onto the frame", With(Frame720(), 0.5f, 0, 0, 0.0f),
         {640, 360, 0, 1, 360, false, false, true, false, false, Dest::ScenePicture, true}},
        {"blur: the scene picture blended into the trail", With(Frame720(), 1.0f, 0, 0, 0.5f),
         {1280, 720, 0, 1, 720, true, false, true, false, false, Dest::Trail, true}},
        {"anti-aliased on a GPU: one band blitted into the frame", With(Frame720(), 1.0f, 4, 0, 0.0f),
         {1280, 720, 4, 1, 720, false, false, false, false, false, Dest::Frame, false}},
        {"anti-aliased past the budget: two bands blitted into place", With(Frame720(), 1.0f, 4, kBudget16MB, 0.0f),
         {1280, 720, 4, 2, 360, false, false, false, true, false, Dest::Frame, false}},
        {"anti-aliased into a multisampled window: drawn over through a band", frameMs,
         {1280, 720, 4, 1, 720, false, false, false, true, true, Dest::Frame, false}},
        {"anti-aliased with blur: bands blended into the trail", With(Frame720(), 1.0f, 4, 0, 0.5f),
         {1280, 720, 4, 1, 720, true, false, false, true, true, Dest::Trail, true}},
        {"anti-aliased at half scale: fits the budget in one band", With(Frame720(), 0.5f, 4, kBudget16MB, 0.0f),
         {640, 360, 4, 1, 360, false, false, true, false, false, Dest::ScenePicture, true}},
        {"no multisampled buffer: plain frame", noMs,
         {1280, 720, 0, 1, 720, false, true, false, false, false, Dest::Frame, false}},
        {"no trail target: the blur is dropped", noTrail,
         {1280, 720, 0, 1, 720, false, true, false, false, false, Dest::Frame, false}},
        {"no scene picture: every effect dropped, at the frame's size", noScene,
         {1280, 720, 0, 1, 720, false, true, false, false, false, Dest::Frame, false}},
        {"no scene picture, none needed: anti-aliasing kept", noSceneUnneeded,
         {1280, 720, 4, 1, 720, false, false, false, false, false, Dest::Frame, false}},
        {"scale below the least: a quarter", With(Frame720(), 0.1f, 0, 0, 0.0f),
         {320, 180, 0, 1, 180, false, false, true, false, false, Dest::ScenePicture, true}},
        {"scale above one: the frame's size", With(Frame720(), 1.5f, 0, 0, 0.0f),
         {1280, 720, 0, 1, 720, false, true, false, false, false, Dest::Frame, false}},
        {"bands of rounded-up rows: no empty band", oddRows,
         {1280, 721, 4, 43, 17, false, false, false, true, false, Dest::Frame, false}},
        {"blur too faint for a trail", With(Frame720(), 1.0f, 0, 0, 0.0005f),
         {1280, 720, 0, 1, 720, false, true, false, false, false, Dest::Frame, false}},
    };
    // clang-format on
}

TEST(FramePlanTest, PlansTargetsBandsAndFallbacksForEachMix) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        FramePlan p = PlanFrame(c.in);
        const Expected& e = c.want;
        EXPECT_EQ(p.sceneWidth, e.sceneWidth);
        EXPECT_EQ(p.sceneHeight, e.sceneHeight);
        // The table has no column for this flag; it follows from the sizes, so 640x360 for a
        // 1280x720 frame must count as scaled.
        EXPECT_EQ(p.scaled, e.sceneWidth != c.in.width || e.sceneHeight != c.in.height);
        EXPECT_EQ(p.samples, e.samples);
        EXPECT_EQ(p.bands, e.bands);
        EXPECT_EQ(p.bandRows, e.bandRows);
        EXPECT_EQ(p.trail, e.trail);
        EXPECT_EQ(p.direct, e.direct);
        EXPECT_EQ(p.scenePicture, e.scenePicture);
        EXPECT_EQ(p.viaBand, e.viaBand);
        EXPECT_EQ(p.bandDrawnOver, e.bandDrawnOver);
        EXPECT_EQ(p.destination, e.destination);
        EXPECT_EQ(p.pictureOnFrame, e.pictureOnFrame);
    }
}

TEST(FramePlanTest, TrailShareIsTheBlurCappedAndZeroWithoutTrail) {
    EXPECT_FLOAT_EQ(PlanFrame(With(Frame720(), 1.0f, 0, 0, 0.5f)).trailShare, 0.5f);
    // A blur of 1.5 lies above the cap, and comparing with the constant keeps the check right if
    // the cap is tuned.
    EXPECT_FLOAT_EQ(PlanFrame(With(Frame720(), 1.0f, 0, 0, 1.5f)).trailShare, kMaxTrailShare);
    FrameInputs noTrail = With(Frame720(), 1.0f, 0, 0, 0.5f);
    // The same blur gave a share of 0.5 above; without a trail target it must be exactly 0, not
    // merely small.
    noTrail.trailAvailable = false;
    EXPECT_EQ(PlanFrame(noTrail).trailShare, 0.0f);
}

TEST(FramePlanTest, BandCountKeepsTheBufferWithinBudgetAndBandsOfSixteenRows) {
    struct BandCase {
        const char* name;
        int width, height, samples;
        // The cases write the budget as width * height * samples * 8 bytes. For 1024x512 at 4
        // samples that is 16,777,216, which just fits in one band, while one byte less needs two.
        size_t budget;
        int bands;
    } cases[] = {
        {"exactly the budget: one band", 1024, 512, 4, 1024u * 512 * 4 * 8, 1},
        {"one byte over: two bands", 1024, 512, 4, 1024u * 512 * 4 * 8 - 1, 2},
        {"no budget: never banded", 1280, 720, 8, 0, 1},
        {"a tiny budget: bands of sixteen rows", 64, 64, 4, 1, 4},
        {"a frame under sixteen rows: one band", 8, 8, 4, 1, 1},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Where the budget is one byte, the sixteen-row minimum decides: 64 rows give 64 / 16 = 4
        // bands, and 8 rows must still give one band, not zero.
        EXPECT_EQ(MultisampleBands(c.width, c.height, c.samples, c.budget), c.bands);
    }
}

// Over a grid of inputs, the bands cover the scene's rows exactly once and the plan's choices
// agree with one another.
TEST(FramePlanTest, EveryPlanCoversItsRowsAndIsConsistent) {
    // The heights probe the edges: a single row, which half scale must not round down to nothing,
    // one row more than a least band, and a height that does not divide evenly.
    for (int height : {1, 17, 721})
        for (float scale : {0.5f, 1.0f})
            for (int samples : {0, 4})
                for (size_t budget : {size_t{0}, size_t{1}, kBudget16MB})
                    for (float blur : {0.0f, 0.5f})
                        for (bool frameMs : {false, true})
                            for (bool scene : {false, true}) {
                                FrameInputs in = With(Frame720(), scale, samples, budget, blur);
                                in.height = height;
                                in.frameMultisampled = frameMs;
                                in.scenePictureAvailable = scene;
                                SCOPED_TRACE(::testing::Message()
                                             << "h " << height << " scale " << scale << " samples " << samples
                                             << " budget " << budget << " blur " << blur << " frameMs "
                                             << frameMs << " scene " << scene);
                                FramePlan p = PlanFrame(in);
                                // Holds the rows covered so far, which is also where the next band
                                // has to start.
                                int rows = 0;
                                for (int b = 0; b < p.bands; ++b) {
                                    // Comparing the start with the running sum rules out both a
                                    // gap and an overlap between neighbouring bands.
                                    EXPECT_EQ(p.BandFirstRow(b), rows);
                                    // An empty band would leave the sum below unchanged, so it has
                                    // to be caught here.
                                    EXPECT_GT(p.BandRowCount(b), 0);
                                    rows += p.BandRowCount(b);
                                }
                                EXPECT_EQ(rows, p.sceneHeight);
                                // This goes one way only: samples may come with a single band, but
                                // several bands need samples.
                                EXPECT_TRUE(p.samples > 0 || p.bands == 1) << "banded without anti-aliasing";
                                EXPECT_TRUE(!p.viaBand || p.samples > 0) << "a resolve band without samples";
                                // Direct drawing leaves no separate picture to stretch or blend,
                                // so it excludes scaling, the trail and a picture laid over the
                                // frame.
                                EXPECT_TRUE(!p.direct ||
                                            !(p.scenePicture || p.trail || p.scaled || p.pictureOnFrame))
                                    << "straight into the frame, yet with an effect";
                                // The cameras need one of three targets: the multisampled buffer,
                                // the frame itself or the scene picture.
                                EXPECT_TRUE(p.samples > 0 || p.direct || p.scenePicture)
                                    << "the cameras have nothing to draw into";
                                EXPECT_TRUE(scene || !p.scenePicture)
                                    << "a scene picture that cannot be created";
                            }
}

}  // namespace

/*
 * Decides how a frame is drawn, without touching the graphics system: scene size, multisample
 * bands, and which targets the picture passes through. PlanFrame fixes size and trail first, then
 * the bands, then the destination, since each step reads fields set by the ones before. If the
 * result needs a scene picture that is unavailable, the whole plan is replaced by drawing straight
 * into the frame.
 */
#include "platform/render/FramePlan.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// Bytes a multisample takes: a colour and a depth of 4 bytes each.
constexpr double kMultisampleBytes = 8.0;

// At least one pixel, so a tiny frame at a low scale still has a valid size.
int ScaledSide(int side, float scale) {
    return std::max(1, static_cast<int>(std::lround(side * scale)));
}

// No scene picture to draw into: the cameras draw straight into the frame, without the effects.
FramePlan StraightIntoFrame(const FrameInputs& in) {
    FramePlan plan;
    plan.sceneWidth = in.width;
    plan.sceneHeight = in.height;
    plan.bandRows = in.height;
    plan.direct = true;
    return plan;
}

void PlanBands(const FrameInputs& in, FramePlan* plan) {
    plan->bandRows = plan->sceneHeight;
    if (in.samples <= 0 || !in.multisampleAvailable) return;
    plan->samples = in.samples;
    plan->bands = MultisampleBands(plan->sceneWidth, plan->sceneHeight, in.samples, in.multisampleBudget);
    plan->bandRows = (plan->sceneHeight + plan->bands - 1) / plan->bands;
    // Rounding the rows up can leave the last bands with none (721 rows in 45 bands of 17): drop
    // them rather than draw and resolve empty bands.
    plan->bands = (plan->sceneHeight + plan->bandRows - 1) / plan->bandRows;
}

void PlanDestination(const FrameInputs& in, FramePlan* plan) {
    bool toFrame = !plan->scaled && !plan->trail;
    bool multisampled = plan->samples > 0;
    // True when the band's picture has to be laid over its destination: for a trail, or when the
    // frame itself is multisampled. In both cases even a single band goes through viaBand.
    plan->bandDrawnOver = plan->trail || (toFrame && in.frameMultisampled);
    plan->viaBand = multisampled && (plan->bands > 1 || plan->bandDrawnOver);
    if (!plan->viaBand) plan->bandDrawnOver = false;
    plan->direct = !multisampled && toFrame;
    // A multisampled scene needs this picture only to be scaled; with a trail it goes to the trail
    // instead. Without multisampling, anything not drawn directly needs it.
    plan->scenePicture = !plan->direct && (!multisampled || (plan->scaled && !plan->trail));
    plan->destination = plan->trail    ? FramePlan::Destination::Trail
                        : plan->scaled ? FramePlan::Destination::ScenePicture
                                       : FramePlan::Destination::Frame;
    plan->pictureOnFrame = plan->trail || plan->scenePicture;
}

}  // namespace

int FramePlan::BandRowCount(int band) const {
    // The last band gets only the rows left over: 721 rows in bands of 17 make 43 bands, the last
    // with 7.
    return std::min(bandRows, sceneHeight - BandFirstRow(band));
}

int MultisampleBands(int width, int height, int samples, size_t budget) {
    // Computed in double, as the product can exceed an int. 1920 x 1080 at 4 samples takes
    // 66,355,200 bytes, so a budget of 16,777,216 asks for 4 bands.
    double bytes = static_cast<double>(width) * height * samples * kMultisampleBytes;
    int bands = budget > 0 ? static_cast<int>(std::ceil(bytes / static_cast<double>(budget))) : 1;
    // The minimum band height wins over the budget, so a band may use more than the budget allows.
    return std::clamp(bands, 1, std::max(1, height / kMinBandRows));
}

FramePlan PlanFrame(const FrameInputs& in) {
    FramePlan plan;
    float scale = std::clamp(in.resolutionScale, kMinResolutionScale, kMaxResolutionScale);
    plan.sceneWidth = ScaledSide(in.width, scale);
    plan.sceneHeight = ScaledSide(in.height, scale);
    // Compares the rounded sizes, not the scale: a scale that rounds back to the frame's own size
    // needs no scaling pass.
    plan.scaled = plan.sceneWidth != in.width || plan.sceneHeight != in.height;
    float blur = std::clamp(in.blur, 0.0f, kMaxTrailShare);
    plan.trail = blur > kMinTrailShare && in.trailAvailable;
    plan.trailShare = plan.trail ? blur : 0.0f;
    PlanBands(in, &plan);
    PlanDestination(in, &plan);
    // Has to wait until the destination is planned, because only then is it known whether the
    // picture is needed. The fallback also gives up scaling, multisampling and the trail.
    if (plan.scenePicture && !in.scenePictureAvailable) return StraightIntoFrame(in);
    return plan;
}

}  // namespace kv

#pragma once
// Where a frame's screen cameras draw and how their picture reaches the frame: straight into it,
// or into a scene picture (at the resolution scale) that goes on to the frame, through the
// motion-blur trail; anti-aliased in bands of rows that fit the multisample budget. Worked out
// from the frame's inputs alone, so every combination and fallback can be checked without a GPU;
// the renderer then creates the targets the plan names and carries it out.
#include <cstddef>

namespace kv {

// The largest share of the previous frame the trail keeps; more would never let a picture settle.
inline constexpr float kMaxTrailShare = 0.92f;
// Below this blur the trail is not worth its target and its extra pass.
inline constexpr float kMinTrailShare = 0.001f;
// The resolution scale's range (1: the frame's own size).
inline constexpr float kMinResolutionScale = 0.25f;
inline constexpr float kMaxResolutionScale = 1.0f;
// A band of anti-aliased rows keeps at least this many rows.
inline constexpr int kMinBandRows = 16;

struct FrameInputs {
    int width = 1, height = 1;  // the frame, pixels
    float resolutionScale = 1.0f;
    int samples = 0;                 // multisamples the device gives the quality level (0: none)
    size_t multisampleBudget = 0;    // bytes (0: never in bands)
    float blur = 0.0f;               // the strongest motion blur of the screen cameras
    bool frameMultisampled = false;  // the window's own framebuffer (no blits into it)
    // Targets found impossible to create on this machine; the plan falls back without them.
    bool trailAvailable = true;
    bool multisampleAvailable = true;  // the multisampled buffer and its band
    bool scenePictureAvailable = true;
};

struct FramePlan {
    int sceneWidth = 1, sceneHeight = 1;  // what the screen cameras draw at, pixels
    bool scaled = false;                  // the scene's size is not the frame's
    int samples = 0;                      // 0: not anti-aliased
    int bands = 1;                        // bands of rows (1 without anti-aliasing)
    int bandRows = 1;                     // rows of every band but perhaps the last
    bool trail = false;                   // the picture goes through the motion-blur trail
    float trailShare = 0.0f;              // of the previous frame, once the trail holds one
    // The cameras draw straight into the frame, which then needs a depth buffer.
    bool direct = false;
    // The scene picture: what the cameras draw into when not multisampled, else what the bands
    // resolve into when it is scaled to the frame afterwards.
    bool scenePicture = false;
    // Resolved rows reach their place by a blit when they can; a band that must be blended into
    // the trail, or moved into a multisampled frame, goes through a single-sampled band first.
    bool viaBand = false;
    bool bandDrawnOver = false;  // the band is drawn over its destination rather than blitted
    // Where the picture ends up before the UI, when not the frame itself.
    enum class Destination { Frame, ScenePicture, Trail } destination = Destination::Frame;
    // Drawn into neither the frame nor the scene picture: copied from the scene picture or trail.
    bool pictureOnFrame = false;

    // The first row of a band and how many rows it holds.
    int BandFirstRow(int band) const { return band * bandRows; }
    int BandRowCount(int band) const;
};

// How many bands of rows keep a multisampled buffer (colour and depth, 4 bytes a sample each)
// within the budget.
int MultisampleBands(int width, int height, int samples, size_t budget);

FramePlan PlanFrame(const FrameInputs& in);

}  // namespace kv

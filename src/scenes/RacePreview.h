#pragma once
// "TrackPreview": a designers' look at one track without a race. `korvane --race beach:7 --scene
// TrackPreview` builds that level's track with six bikes on its grid; for the first two seconds
// the camera stands behind the grid, then it shows the whole track from high above.
namespace kv {
class Scene;
}

inline constexpr const char* kTrackPreviewScene = "TrackPreview";

void BuildTrackPreview(kv::Scene& scene);

/*
 * Builds one track with parked bikes and a camera that changes viewpoint by the clock.
 * BuildTrackPreview takes the armed theme and level, or stadium level 1, and lays the track out
 * through the same BuildLevelTrack as the race scenes. It then gives PreviewCamera the layout and
 * the position of the first set piece, and LateUpdate picks one of three views from these on every
 * frame.
 */
#include "scenes/RacePreview.h"

#include <algorithm>
#include <cmath>

#include "content/TrackLayout.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "scenes/RaceLaunch.h"
#include "scenes/RaceSceneParts.h"
#include "scenes/RaceTracks.h"
#include "vehicle/MotorbikeTemplate.h"
#include "vehicle/MotorbikeTuning.h"
#include "vehicle/Motorbike_Controller.h"

using content::TrackTheme;
using kv::Vector3;

namespace {

constexpr float kGridViewSeconds = 2.0f;
constexpr int kPreviewBikes = 6;
constexpr float kGridViewBack = 16.0f;    // m behind the last bike
constexpr float kGridViewHeight = 5.0f;   // m
constexpr float kHighViewPitch = 55.0f;   // degrees below the horizon
constexpr float kFieldOfView = 60.0f;     // degrees
constexpr float kFeatureViewFrom = 4.0f;  // s: after the high view, the first set piece
constexpr float kFeatureBack = 70.0f;     // m before it along the road
constexpr float kFeatureSide = 25.0f;     // m beyond the barrier
constexpr float kFeatureHeight = 14.0f;   // m

class PreviewCamera : public kv::Behaviour {
public:
    content::TrackLayout layout;
    float featureAt = -1.0f;  // m along the centre line of the first set piece; negative: none
    // Grid view until 2 s, high view until 4 s, then the set piece. With featureAt negative the
    // high view simply stays on.
    void LateUpdate() override {
        if (kv::Time::time() < kGridViewSeconds)
            GridView();
        else if (kv::Time::time() < kFeatureViewFrom || featureAt < 0.0f)
            HighView();
        else
            FeatureView();
    }

private:
    void GridView() {
        // Takes the last slot that holds a bike: a grid of 20 gives index 5, a grid of 4 gives
        // index 3.
        const content::TrackPose& last = layout.grid[std::min<size_t>(kPreviewBikes, layout.grid.size()) - 1];
        Vector3 back = last.rotation * Vector3::back;
        Vector3 eye = last.position + back * kGridViewBack + Vector3::up * kGridViewHeight;
        transform()->SetPosition(eye);
        transform()->LookAt(layout.finishLine.position + Vector3::up * 1.5f);
    }
    // From beside the road, a little above it, looking at the set piece.
    void FeatureView() {
        content::SplineFrame f = layout.spline.FrameAt(featureAt);
        Vector3 eye = f.position - f.forward * kFeatureBack +
                      f.right * (layout.barrierOffset + kFeatureSide) + Vector3::up * kFeatureHeight;
        transform()->SetPosition(eye);
        transform()->LookAt(f.position + Vector3::up * 3.0f);
    }
    void HighView() {
        // Building the track switched fog on. Nothing here turns it back on, so the set piece view
        // that follows is free of fog too.
        kv::RenderSettings::SetFog(false);  // the whole track, from well beyond the fog
        Vector3 size = layout.boundsMax - layout.boundsMin;
        Vector3 centre = (layout.boundsMin + layout.boundsMax) * 0.5f;
        // Distance at which half the longer side fills half the field of view: a track 1000 m long
        // gives 500 / tan 30°, about 866 m.
        float reach = std::max(size.x, size.z) * 0.5f / std::tan(kFieldOfView * 0.5f * kv::Mathf::Deg2Rad);
        float pitch = kHighViewPitch * kv::Mathf::Deg2Rad;
        // The sine and cosine form a unit vector, so the eye is exactly reach * 1.25 from the
        // centre. For a reach of 866 m that is about 1083 m: 887 m up and 621 m towards negative
        // z.
        Vector3 eye = centre + Vector3(0.0f, std::sin(pitch), -std::cos(pitch)) * (reach * 1.25f);
        transform()->SetPosition(eye);
        transform()->LookAt(centre);
    }
};

}  // namespace

void BuildTrackPreview(kv::Scene&) {
    // These defaults stand when no choice was armed, because ArmedRaceChoice then writes nothing.
    std::string themeKey = "stadium";
    int level = 1;
    ArmedRaceChoice(&themeKey, &level);
    TrackTheme theme = TrackTheme::Stadium;
    content::ThemeFromKey(themeKey, &theme);
    const content::TrackDesc* desc =
        theme == TrackTheme::FreeRide ? RaceTracks::FreeRide() : RaceTracks::Find(theme, level);
    if (!desc) return;
    racescene::EnsurePhysics();
    // Must come before BuildLevelTrack, which looks the sun up by name when it applies the sky.
    racescene::AddSun();
    const content::TrackLayout layout = content::LayOutTrack(*desc);
    racescene::BuildLevelTrack(*desc, layout, theme, kv::GameObject::Create("PreviewTrack"));
    MotorbikeTuning tuning = MotorbikeTuning::LoadOrDefault(MotorbikeTuning::DefaultPath());
    // Stops at whichever is smaller, six bikes or the number of grid slots.
    for (int i = 0; i < kPreviewBikes && i < static_cast<int>(layout.grid.size()); ++i) {
        MotorbikeLook look;
        look.model = i * 3;
        look.suit = i;
        Motorbike_Controller* bike = CreateMotorbike("PreviewBike" + std::to_string(i), tuning, look);
        bike->transform()->SetPosition(layout.grid[static_cast<size_t>(i)].position);
        bike->transform()->SetRotation(layout.grid[static_cast<size_t>(i)].rotation);
    }
    kv::GameObject* cam = kv::GameObject::Create("PreviewCamera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<kv::Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 6000.0f;
    auto* view = cam->AddComponent<PreviewCamera>();
    // The component keeps its own copy, since the local layout is gone once this function returns.
    view->layout = layout;
    // Aims at the middle of the first feature: one from 300 to 340 m gives 320. Without features
    // the field keeps its -1.
    if (!desc->features.empty())
        view->featureAt = (desc->features.front().from + desc->features.front().to) * 0.5f;
}

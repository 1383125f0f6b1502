/*
 * Assembles the career race scene and the free-ride scene from shared parts. A career scene gets
 * an inactive TrackManager for each level of all three themes, each with a callback that builds
 * its track on demand through BuildLevelTrack. The free ride builds its single track at once and
 * hands the containers to the RaceManager itself. In both, objects are wired while their
 * controlling object is still off, and that object is activated last.
 */
#include "scenes/RaceScene.h"

#include <cstdio>
#include <string>

#include "content/Skies.h"
#include "content/TrackBuilder.h"
#include "content/TrackLayout.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "race/Checkpoint.h"
#include "race/DataLoader.h"
#include "race/Levelmanager.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/TrackManager.h"
#include "race/WaypointCircuit.h"
#include "scenes/RaceControlsBuild.h"
#include "scenes/RaceSceneParts.h"
#include "scenes/RaceTracks.h"
#include "scenes/ReplayBuild.h"
#include "state/PrefKeys.h"
#include "vehicle/BrakeZone.h"

using content::TrackTheme;

namespace {

// Fog is linear between these two distances: none up to 350 m, half at 1475 m, full from 2600 m.
constexpr float kFogStart = 350.0f;  // m
constexpr float kFogEnd = 2600.0f;   // m
// Top right, clear of the touch pads on a 16:9 screen and above the nitro pad on a 19.5:9 one.
const kv::Rect kMiniMapRect{0.80f, 0.55f, 0.11f, 0.19f};
constexpr float kMiniMapFarClip = 3000.0f;  // m

// Clears the track figures of the snapshot when the race scene goes.
class OpenTrackMarker : public kv::Behaviour {
public:
    void OnDestroy() override { OpenTrack::Clear(); }
};

// Uses the same numbers as ModeOf in the race launcher: 2 is beach, 3 is city, and anything else
// falls back to stadium.
TrackTheme ThemeOfMode(int mode) {
    switch (mode) {
        case 2:
            return TrackTheme::Beach;
        case 3:
            return TrackTheme::City;
        default:
            return TrackTheme::Stadium;
    }
}

// Theme matters only for part of the choice: night has its own variant for the city and day its
// own for the beach, while sunset looks the same everywhere.
std::shared_ptr<kv::Material> SkyFor(const content::TrackDesc& d, TrackTheme theme) {
    switch (d.sky) {
        case content::TrackSky::Night:
            return content::NightSky(theme == TrackTheme::City ? 1 : 0);
        case content::TrackSky::Sunset:
            return content::DaySky(1);
        default:
            return content::DaySky(theme == TrackTheme::Beach ? 2 : 0);
    }
}

void ApplyTrackSky(const content::TrackDesc& d, TrackTheme theme) {
    // Found by name, so AddSun has to run first; otherwise ApplySky receives a null light.
    kv::GameObject* sun = kv::GameObject::Find("Sun");
    content::ApplySky(SkyFor(d, theme), sun ? sun->GetComponent<kv::Light>() : nullptr);
    kv::RenderSettings::SetFog(true);
    kv::RenderSettings::SetFogMode(kv::FogMode::Linear);
    kv::RenderSettings::SetFogStartDistance(kFogStart);
    kv::RenderSettings::SetFogEndDistance(kFogEnd);
}

}  // namespace

namespace racescene {

// May be called repeatedly: a world that already has physics keeps it, and without a current world
// nothing happens.
void EnsurePhysics() {
    kv::World* world = kv::World::Current();
    if (world && !world->GetSubsystem<kv::PhysicsWorld>()) world->AddSubsystem<kv::PhysicsWorld>();
}

// The object's name is what ApplyTrackSky searches for, so the two must change together.
void AddSun() {
    kv::GameObject::Create("Sun")->AddComponent<kv::Light>();
}

// BuildTrack makes the objects; this adds the race behaviours to them, publishes the track's
// figures and sets sky and fog. It returns the objects so that each caller can wire the containers
// to its own manager.
content::TrackObjects BuildLevelTrack(const content::TrackDesc& desc, const content::TrackLayout& layout,
                                      TrackTheme theme, kv::GameObject* root) {
    content::TrackObjects o = content::BuildTrack(desc, layout, theme, root);
    o.path->AddComponent<WaypointCircuit>();
    for (size_t i = 0; i < o.speedTraps.size(); ++i)
        o.speedTraps[i]->AddComponent<Checkpoint>()->checkpointType = CheckpointType::Speedtrap;
    // Objects and descriptions are matched by index: checkpoint 2 gets the time of
    // desc.checkpoints[2]. The builder must therefore keep the order of the description; the brake
    // zones below rely on the same rule.
    for (size_t i = 0; i < o.checkpoints.size(); ++i) {
        auto* c = o.checkpoints[i]->AddComponent<Checkpoint>();
        c->checkpointType = CheckpointType::TimeCheckpoint;
        c->timeToAdd = desc.checkpoints[i].timeToAdd;
    }
    for (size_t i = 0; i < o.brakeZones.size(); ++i)
        o.brakeZones[i]->AddComponent<BrakeZone>()->targetSpeed = desc.brakeZones[i].targetSpeed;
    // Ties the published figures to the life of root: when it is destroyed, the marker clears
    // them.
    root->AddComponent<OpenTrackMarker>();
    OpenTrack::Set(TrackFigures(theme, desc, layout));
    ApplyTrackSky(desc, theme);
    kv::Log::Info("track built: " + std::string(content::ThemeKey(theme)) + " " + std::to_string(desc.level) +
                  " \"" + desc.name + "\"");
    return o;
}

}  // namespace racescene

namespace {

// One light TrackManager per career level; its track is built when the level manager activates it.
std::vector<kv::Ref<TrackManager>> CareerTracks(TrackTheme theme, kv::GameObject* parent) {
    std::vector<kv::Ref<TrackManager>> out;
    for (int level = 1; level <= RaceTracks::kCareerLevels; ++level) {
        // Level 7 gives a name ending in "Track07". snprintf cuts a longer name to the buffer
        // instead of writing past it.
        char name[48];
        std::snprintf(name, sizeof name, "%sTrack%02d", content::ThemeKey(theme), level);
        kv::GameObject* root = kv::GameObject::Create(name, parent->transform());
        // Switched off before the component is added, so the track stays dormant until it is
        // activated.
        root->SetActive(false);
        auto* track = root->AddComponent<TrackManager>();
        // Theme and level are captured by value because the callback runs long after this loop has
        // ended. The TrackManager comes in as an argument, and its own object becomes the root of
        // the built track.
        track->buildTrack = [theme, level](TrackManager& t) {
            const content::TrackDesc* desc = RaceTracks::Find(theme, level);
            // With no description the callback leaves before touching the TrackManager, whose
            // containers then stay as they were.
            if (!desc) {
                kv::Log::Warning(std::string("no track for ") + content::ThemeKey(theme) + " level " +
                                 std::to_string(level));
                return;
            }
            const content::TrackLayout layout = content::LayOutTrack(*desc);
            content::TrackObjects o = racescene::BuildLevelTrack(*desc, layout, theme, t.gameObject());
            t.SpeedTrapObj = o.speedTrapGroup;
            t.CheckPointObj = o.checkpointGroup;
            t.mPathContainer = o.path;
            t.SpawnPointObj = o.spawn;
            t.MainChecpointkParent = o.checkpointParent;
            t.CinematicCamParent = o.cinematic;
            t.MiniMapCameraSize = layout.miniMapSize;
            t.MiniCamPos = layout.miniCamPos;
            // The level manager hands over the three containers; the time trial's start is ours.
            if (Levelmanager::mee && Levelmanager::mee->RaceMObj)
                Levelmanager::mee->RaceMObj->timeTrialStartPoint = o.timeTrialStart;
        };
        out.emplace_back(track);
    }
    return out;
}

kv::Camera* MiniCamera() {
    kv::GameObject* go = kv::GameObject::Create("MiniCamera");
    // Turned 90 degrees about x to look straight down, which with the orthographic projection
    // gives a flat map.
    go->transform()->SetRotation(kv::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    auto* cam = go->AddComponent<kv::Camera>();
    cam->orthographic = true;
    // The rectangle is in fractions of the screen: at 1920x1080 it starts 1536 across and 594 up
    // and measures about 211 by 205 pixels, nearly square.
    cam->rect = kMiniMapRect;
    cam->depth = 1.0f;
    cam->clearFlags = kv::CameraClearFlags::SolidColor;
    cam->backgroundColor = kv::Color(0.08f, 0.1f, 0.14f, 1.0f);
    cam->farClipPlane = kMiniMapFarClip;
    cam->SetEnabled(false);  // the camera manager shows it while the race runs
    return cam;
}

}  // namespace

void BuildRaceScene(kv::Scene& scene, int theme) {
    racescene::EnsurePhysics();
    racescene::AddSun();
    kv::GameObject* levelObject = kv::GameObject::Create("Levelmanager");
    // Kept off until every field below is filled, so that the level manager does not start with
    // missing references.
    levelObject->SetActive(false);
    auto* level = levelObject->AddComponent<Levelmanager>();

    kv::GameObject* main = racescene::BuildMainContainer();
    level->MainContainer = main;
    level->RaceMObj = main->GetComponentInChildren<RaceManager>(true);
    level->MiniCamera = MiniCamera();
    kv::GameObject* tracks = kv::GameObject::Create("Tracks");
    level->AllMyTracks = CareerTracks(TrackTheme::Stadium, tracks);
    level->All_BeachTracks = CareerTracks(TrackTheme::Beach, tracks);
    level->All_CityTracks = CareerTracks(TrackTheme::City, tracks);
    // The managers of all three careers exist whatever the theme. For theme 2 this makes
    // AllMyTracks refer to the same beach TrackManagers as All_BeachTracks; the stadium ones
    // remain under "Tracks", inactive.
    if (ThemeOfMode(theme) == TrackTheme::Beach) level->AllMyTracks = level->All_BeachTracks;
    if (ThemeOfMode(theme) == TrackTheme::City) level->AllMyTracks = level->All_CityTracks;
    racescene::BuildHelp(*level);
    racescene::BuildTemplates(*level->RaceMObj);
    racescene::BuildRaceUi(scene);
    BuildReplay(*level->RaceMObj);
    // Comes last: tracks, help, templates, UI and replay are all in place by now.
    levelObject->SetActive(true);
}

// Has no Levelmanager, so the work that one does for a career, handing the track's containers to
// the race, is done here directly.
void BuildFreeRideScene(kv::Scene& scene) {
    racescene::EnsurePhysics();
    racescene::AddSun();
    kv::GameObject* main = racescene::BuildMainContainer();
    RaceManager* race = main->GetComponentInChildren<RaceManager>(true);
    // The menu's free-ride play writes no race type: the last career race's must not carry over.
    if (auto* loader = main->GetComponentInChildren<DataLoader>(true)) loader->loadRaceType = false;
    racescene::BuildTemplates(*race);
    // Without a free-ride description the world is skipped, yet the UI is still built and the main
    // container still activated.
    if (const content::TrackDesc* desc = RaceTracks::FreeRide()) {
        kv::GameObject* root = kv::GameObject::Create("FreeRideWorld");
        content::TrackObjects o =
            racescene::BuildLevelTrack(*desc, content::LayOutTrack(*desc), TrackTheme::FreeRide, root);
        // Set before main is activated below, so the race finds its path, spawn points and
        // checkpoints when it starts.
        race->pathContainer = o.path;
        race->spawnpointContainer = o.spawn;
        race->checkpointContainer = o.checkpointParent;
        race->timeTrialStartPoint = o.timeTrialStart;
        // The gates of the map are for a career's race types; a free ride has none to pass.
        o.speedTrapGroup->SetActive(false);
        o.checkpointGroup->SetActive(false);
    }
    racescene::BuildRaceUi(scene);
    // No help page runs here: the race's own countdown may start at once.
    kv::PlayerPrefs::SetInt(Keys::kNeedHelp, RaceManager::kNeedHelpNone);
    main->SetActive(true);
}

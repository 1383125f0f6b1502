#pragma once
// Turns one track description into scene objects: the road and run-off with their collision mesh,
// kerbs, continuous barriers with solid walls on both sides, the start and finish gantry with the
// "FinishLine" trigger, and the empty containers the race reads (route nodes, grid slots, gates,
// camera posts) plus the brake-zone and nitro triggers. Nothing of the race is attached here: the
// scene builder adds the route, checkpoint and brake-zone behaviours to the objects returned.
//
//   <root>                      (at the origin)
//     Geometry                  road, kerbs, run-off, barriers, gantries, scenery (drawn)
//     RoadSurface, Walls        mesh colliders (not drawn); SafetyGround: a slab under everything
//     mPathContainer            Waypoint 000 ...            route nodes only
//     SpawnPointObj             SpawnPoint 01 ...           grid slots only
//     MainChecpointkParent      SpeedTrapObj > SpeedTrap 1 ...   CheckPointObj > Checkpoint 1 ...
//     CinematicCamParent        CamPost 01 ...
//     FinishLine                trigger tagged "FinishLine", across the road at the line
//     TimeTrialStartPoint       150 m before the line
//     BrakeZones                BrakeZone 1 ...             triggers
//     NitroTriggers             NitroTrigger 1 ...          triggers tagged "NitroTrigger"
#include <string>
#include <vector>

#include "content/TrackDesc.h"
#include "content/TrackLayout.h"
#include "platform/core/GameObject.h"

namespace content {

struct TrackObjects {
    kv::GameObject* root = nullptr;
    kv::GameObject* geometry = nullptr;
    kv::GameObject* path = nullptr;
    kv::GameObject* spawn = nullptr;
    kv::GameObject* checkpointParent = nullptr;
    kv::GameObject* speedTrapGroup = nullptr;
    kv::GameObject* checkpointGroup = nullptr;
    kv::GameObject* cinematic = nullptr;
    kv::GameObject* finishLine = nullptr;
    kv::GameObject* timeTrialStart = nullptr;
    std::vector<kv::GameObject*> speedTraps, checkpoints, brakeZones, nitroTriggers;
};

inline constexpr float kWallHeight = 3.0f;   // m of solid wall above the road, taller than it is drawn
inline constexpr float kGateHeight = 6.0f;   // m of trigger above the road
inline constexpr float kClearHeight = 8.0f;  // m kept free above every route node

// Builds the whole track under root (the level's object; it should sit at the origin).
TrackObjects BuildTrack(const TrackDesc& desc, const TrackLayout& layout, TrackTheme theme,
                        kv::GameObject* root);

// The theme's decoration beyond the barriers (stands, lights, palms, buildings, water, set pieces).
void BuildTrackScenery(const TrackDesc& desc, const TrackLayout& layout, TrackTheme theme,
                       kv::GameObject* parent);

// The decoration set a description names ("floodlit-bowl", "seaside", "downtown", "countryside")
// as the theme whose scenery it is; false for an unknown name.
bool DecorSetTheme(const std::string& decor, TrackTheme* theme);

// The lowest point of the track's centre line, less a little: where the ground lies.
float TrackGroundLevel(const TrackLayout& layout);

}  // namespace content

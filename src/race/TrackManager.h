#pragma once
// Sits on the root object of each track of a themed race scene and names the track's parts for the
// level manager. Only the chosen track is built in full: the scene builder installs buildTrack, and
// the level manager calls it once, before it reads the containers, when it activates the track.
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector3.h"

class TrackManager : public kv::Behaviour {
public:
    kv::Ref<kv::GameObject> SpeedTrapObj;             // the speed-trap gates
    kv::Ref<kv::GameObject> CheckPointObj;            // the checkpoint gates
    kv::Ref<kv::GameObject> mPathContainer;           // parent of the waypoints
    kv::Ref<kv::GameObject> SpawnPointObj;            // parent of the grid slots
    kv::Ref<kv::GameObject> MainChecpointkParent;     // parent of the checkpoints
    kv::Ref<kv::GameObject> CinematicCamParent;       // parent of the cinematic camera positions
    int MiniMapCameraSize = 1000;                     // orthographic size of the minimap camera
    kv::Vector3 MiniCamPos{241.0f, 115.0f, -372.0f};  // local position of the minimap camera

    // Fills the containers above; called once, by BuildIfNeeded.
    std::function<void(TrackManager&)> buildTrack;

    // Runs buildTrack the first time only.
    void BuildIfNeeded();
    bool built() const { return built_; }

private:
    bool built_ = false;
};

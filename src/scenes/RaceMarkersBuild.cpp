#include "scenes/RaceMarkersBuild.h"

#include "hud/RaceMarkers.h"
#include "hud/RacerName.h"
#include "platform/core/GameObject.h"

namespace {
const char* const kMiniCameraName = "MiniCamera";
}

void BuildRaceMarkers(kv::Scene&) {
    kv::GameObject::Create("RaceMarkers")->AddComponent<RaceMarkers>();
    // The minimap camera's own component may be disabled until the race runs; its object is there.
    kv::GameObject* mini = kv::GameObject::Find(kMiniCameraName);
    if (mini && !mini->GetComponent<MinimapFollowTarget>()) mini->AddComponent<MinimapFollowTarget>();
}

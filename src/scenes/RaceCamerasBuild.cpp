#include "scenes/RaceCamerasBuild.h"

#include "camera/CameraManager.h"
#include "camera/CinematicCamera.h"
#include "camera/PlayerCamera.h"
#include "camera/StartingGridView.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

using kv::GameObject;

namespace {

constexpr float kRaceFarClip = 3000.0f;     // m: the far end of the longest straight
constexpr float kChaseFieldOfView = 62.0f;  // degrees
constexpr float kGridFieldOfView = 55.0f;   // degrees

// Viewpoints on the bike (origin on the ground, z forward): the rider's eyes, a low view from
// behind the rear wheel and a side view.
const PlayerCamera::Viewpoint kRiderEyes{{0.0f, 1.42f, 0.25f}, {8.0f, 0.0f, 0.0f}, CameraMode::FirstPerson};
const PlayerCamera::Viewpoint kLowRear{{0.0f, 0.75f, -2.6f}, {6.0f, 0.0f, 0.0f}, CameraMode::Fixed};
const PlayerCamera::Viewpoint kSide{{3.0f, 1.1f, 0.4f}, {8.0f, -98.0f, 0.0f}, CameraMode::Fixed};

kv::Camera* MakeCamera(const char* name, float fieldOfView, bool on) {
    GameObject* go = GameObject::Create(name);
    auto* cam = go->AddComponent<kv::Camera>();
    cam->fieldOfView = fieldOfView;
    cam->farClipPlane = kRaceFarClip;
    cam->SetEnabled(on);
    return cam;
}

}  // namespace

void BuildRaceCameras(kv::Scene&) {
    kv::Camera* grid = MakeCamera("StartingGridCamera", kGridFieldOfView, false);
    grid->gameObject()->AddComponent<StartingGridView>();

    // The player camera shows the bike until the race decides (grid view or countdown).
    kv::Camera* chase = MakeCamera("PlayerCamera", kChaseFieldOfView, true);
    chase->gameObject()->tag = "MainCamera";
    auto* follow = chase->gameObject()->AddComponent<PlayerCamera>();
    follow->defaultViewpoints = {kRiderEyes, kLowRear, kSide};

    kv::Camera* cinematic = MakeCamera("CinematicCamera", CinematicCamera::kWideFieldOfView, false);
    cinematic->gameObject()->AddComponent<CinematicCamera>();

    // Woken after its cameras are handed over, so its list is complete from the start.
    GameObject* managerObject = GameObject::Create("CameraManager");
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<CameraManager>();
    manager->startingGridCamera = grid;
    manager->playerCamera = chase;
    manager->cinematicCamera = cinematic;
    managerObject->SetActive(true);
    manager->SetAudioListerParent(chase->transform());
}

/*
 * Switches the race view by enabling one camera of cameraList and disabling the others, moving the
 * audio listener to the one it enables. Awake creates the listener and fills the list, which the
 * Activate methods rely on: a camera that is not listed is never switched. The minimap is kept
 * apart from the list, and Update sets it from the race state.
 */
#include "camera/CameraManager.h"

#include <algorithm>

#include "camera/PlayerCamera.h"
#include "platform/core/World.h"
#include "race/Levelmanager.h"
#include "race/RaceManager.h"

kv::Ref<CameraManager> CameraManager::instance;

void CameraManager::Awake() {
    instance = this;
    CreateAudioListener();
    AddCamerasToCameraList();
}

// A scene builder may hand the cameras over after the manager woke: list them now too.
void CameraManager::Start() {
    AddCamerasToCameraList();
}

void CameraManager::Update() {
    kv::Camera* minimap = Minimap();
    if (!minimap || !RaceManager::instance) return;
    minimap->SetEnabled(RaceManager::instance->_raceState == RaceState::Racing);
}

void CameraManager::CreateAudioListener() {
    kv::GameObject* go = kv::GameObject::Create("AudioListener");
    audioListener = go->AddComponent<kv::AudioListener>();
    // The search also finds the listener just created, so that one is spared.
    for (kv::AudioListener* other : kv::FindObjectsOfType<kv::AudioListener>())
        if (other != audioListener.get()) kv::Destroy(other);
}

void CameraManager::AddCamerasToCameraList() {
    for (const kv::Ref<kv::Camera>& cam : {startingGridCamera, playerCamera, cinematicCamera}) {
        if (!cam) continue;
        // Awake and Start both run this, so a camera already listed is passed over.
        bool listed = std::any_of(cameraList.begin(), cameraList.end(),
                                  [&](const kv::Ref<kv::Camera>& c) { return c.get() == cam.get(); });
        if (!listed) cameraList.push_back(cam);
    }
}

void CameraManager::ActivateStartingGridCamera() {
    SwitchTo(startingGridCamera.get());
}
void CameraManager::ActivatePlayerCamera() {
    SwitchTo(playerCamera.get());
}
void CameraManager::ActivateCinematicCamera() {
    SwitchTo(cinematicCamera.get());
}

void CameraManager::SwicthBetweenReplayCameras() {
    // One step of the replay's cycle. The cinematic view gives way to the player camera, whose own
    // cycle activates the cinematic camera again when it wraps. With two viewpoints the order is
    // cinematic, chase, first viewpoint, second viewpoint, cinematic.
    if (cinematicCamera && cinematicCamera->enabled()) {
        ActivatePlayerCamera();
        return;
    }
    if (!playerCamera || !playerCamera->enabled()) return;
    if (auto* pc = playerCamera->GetComponent<PlayerCamera>()) pc->SwitchCameras();
}

void CameraManager::SetAudioListerParent(kv::Transform* node) {
    if (!audioListener || !node) return;
    kv::Transform* ears = audioListener->transform();
    ears->SetParent(node, false);
    // Clears any offset left from the previous parent, so the sound is heard exactly from the new
    // node.
    ears->SetLocalPosition(kv::Vector3::zero);
    ears->SetLocalRotation(kv::Quaternion::identity);
}

PlayerCamera* CameraManager::PlayerCameraBehaviour() {
    if (!instance || !instance->playerCamera) return nullptr;
    return instance->playerCamera->GetComponent<PlayerCamera>();
}

// An unset or destroyed choice leaves every listed camera off.
void CameraManager::SwitchTo(kv::Camera* chosen) {
    for (const kv::Ref<kv::Camera>& cam : cameraList) {
        if (!cam) continue;
        bool on = cam.get() == chosen;
        cam->SetEnabled(on);
        if (on) SetAudioListerParent(cam->transform());
    }
}

kv::Camera* CameraManager::Minimap() {
    // Looked up on each call until the level manager supplies a camera; one that is already set
    // takes precedence.
    if (!minimapCamera && Levelmanager::mee) minimapCamera = Levelmanager::mee->MiniCamera;
    return minimapCamera.get();
}

#pragma once
// The race scene's camera switch: exactly one of the starting-grid, player and cinematic cameras
// renders at a time, and the scene's single audio listener rides on the active one. The minimap
// camera renders only while the race is running.
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "race/RaceSceneLinks.h"

class PlayerCamera;

class CameraManager : public kv::Behaviour, public IRaceCameras {
public:
    static kv::Ref<CameraManager> instance;

    std::vector<kv::Ref<kv::Camera>> cameraList;
    kv::Ref<kv::AudioListener> audioListener;
    kv::Ref<kv::Camera> startingGridCamera, playerCamera, cinematicCamera;
    // Unset: the level manager's minimap camera is used once there is one.
    kv::Ref<kv::Camera> minimapCamera;

    void Awake() override;
    void Start() override;
    void Update() override;

    void CreateAudioListener();
    void AddCamerasToCameraList();
    void ActivateStartingGridCamera() override;
    void ActivatePlayerCamera() override;
    void ActivateCinematicCamera() override;
    void SwicthBetweenReplayCameras();
    void SetAudioListerParent(kv::Transform* node);

    // The live player camera's behaviour (the on-screen camera button), or null.
    static PlayerCamera* PlayerCameraBehaviour();

private:
    void SwitchTo(kv::Camera* chosen);
    kv::Camera* Minimap();
};

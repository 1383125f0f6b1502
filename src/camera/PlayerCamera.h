#pragma once
// The player camera: a chase view that trails the player's bike with smoothed heading, height and
// distance (the distance grows with speed), the bike's fixed viewpoints, and first-person viewpoints
// the player may look around from. The camera button and key step through chase -> viewpoint 0 ->
// ... -> last viewpoint -> chase.
//
// The chase view keeps clear of the scenery: it never sinks below the ground under it and is pulled
// in front of a barrier between the bike and itself. Its smoothing works from its own unobstructed
// pose, so a pull-in never feeds back into the follow and the view does not shake; it follows the
// bike's rendered (interpolated) pose after every per-frame update, so it is as smooth at 30 as at 120
// frames a second.
#include <vector>

#include "camera/CameraMode.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"

class PlayerCamera : public kv::Behaviour {
public:
    // Keeping clear of the scenery.
    static constexpr float kClearance = 0.35f;          // metres from a barrier or the ground (> near plane)
    static constexpr float kGroundProbeLength = 20.0f;  // metres
    static constexpr float kPullOutRate = 2.0f;         // 1/s: how fast a pulled-in view eases back out
    static constexpr int kMaxSkippedBodies = 4;         // other racers' bodies passed by a clearance cast
    // Viewpoints.
    static constexpr float kAutoSnapDelay = 1.0f;   // seconds without look-around input
    static constexpr float kAutoSnapRate = 2.5f;    // 1/s
    static constexpr float kLookBackSpeed = -2.0f;  // m/s forward in the bike's frame: rolling back
    static constexpr float kStartDepth = -1.0f;

    CameraMode cameraMode = CameraMode::Chase;
    kv::Ref<kv::Rigidbody> rigid;
    kv::Ref<kv::Transform> target;
    float distance = 5.0f;             // m
    float height = 1.5f;               // m
    float lookAtHeight = 0.5f;         // m
    float heightDamping = 5.0f;        // 1/s
    float rotationDamping = 2.5f;      // 1/s
    float distanceZoomSpeed = 5.0f;    // 1/s
    float distanceMultiplier = 0.05f;  // m per m/s
    bool distanceBasedOnVelocity = true;
    float currentDistance = 0.0f, wantedRotationAngle = 0.0f, wantedHeight = 0.0f;
    float currentRotationAngle = 45.0f, currentHeight = 0.0f;
    kv::Quaternion currentRotation = kv::Quaternion::identity;
    kv::Vector3 wantedPosition;
    kv::Vector3 velocityDir;  // m/s in the bike's frame
    bool lookLeft = false, lookRight = false, lookBack = false;
    float xSpeed = 100.0f, ySpeed = 100.0f;       // degrees per second per unit of input
    float yMinLimit = -20.0f, yMaxLimit = 30.0f;  // degrees
    float xMinLimit = -60.0f, xMaxLimit = 60.0f;  // degrees
    float x = 0.0f, y = 0.0f;                     // degrees
    bool canOrbit = false;
    bool allowOrbit = true;
    bool autoSnapRotation = true;
    float orbitX = 0.0f, orbitY = 0.0f;
    float autoSnapTimer = 0.0f;  // seconds
    std::vector<kv::Ref<kv::Transform>> fixedCamPosition;
    int index = -1;

    // Viewpoints the scene gives a bike that brings none of its own (local to the bike).
    struct Viewpoint {
        kv::Vector3 localPosition;  // m
        kv::Vector3 localEuler;     // degrees
        CameraMode mode = CameraMode::Fixed;
    };
    std::vector<Viewpoint> defaultViewpoints;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void GetFixedCameraPositions();
    void GetCameraInput();
    void SwitchCameras();
    void CycleCameraPositions();

    // How far the last chase frame pulled the camera in from its unobstructed spot (metres).
    float clipPullIn() const { return pullIn_; }

private:
    void FindTarget();
    void AddDefaultViewpoints();
    void Chase(float dt);
    void PlaceChase(float dt);
    void FixedView();
    void FirstPersonView(float dt);
    kv::Vector3 KeepAboveGround(kv::Vector3 spot, float pivotHeight) const;
    float ClearDistance(const kv::Vector3& from, const kv::Vector3& to) const;
    bool ReplayPlaying() const;

    bool seedHeight_ = true;     // the next chase frame starts from the camera's own height...
    bool seedHeading_ = true;    // ...and heading (unless a return to the chase view set it)
    bool snapToTarget_ = false;  // the next chase frame starts settled behind a newly found bike
    float pullIn_ = 0.0f;        // m
};

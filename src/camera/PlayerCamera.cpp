/*
 * Finds the player's bike and places the camera on it in one of three views. Update reads the
 * input and LateUpdate then moves the camera by cameraMode. An index of -1 stands for the chase
 * view, and from 0 up it picks an entry of fixedCamPosition. The views feed back across frames:
 * Chase turns the look flags into the heading wanted next frame, and the velocity it stores lets
 * the next Update decide on looking back.
 */
#include "camera/PlayerCamera.h"

#include <cmath>
#include <string>

#include "camera/CameraManager.h"
#include "camera/ChildCameraPosition.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "race/RaceManager.h"
#include "vehicle/InputManager.h"

using kv::Mathf;
using kv::Vector3;

namespace {

constexpr float kSkipStep = 0.01f;  // metres past another racer's body before casting on

float Heading(const kv::Transform& t) {
    return t.eulerAngles().y;
}

// The signed short way from `from` to `to`, degrees in (-180, 180].
float ShortWay(float from, float to) {
    // From 350 to 10, fmod gives -340 and adding 360 makes 20; from 10 to 350 it gives 340, which
    // becomes -20. Exactly 180 stays positive.
    float d = std::fmod(to - from, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float WrapLimit(float angle, float lo, float hi) {
    // Takes off at most one turn before clamping: -370 becomes -10, which limits of -60 and 60
    // leave alone. Without it the angle would jump to the -60 limit.
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Mathf::Clamp(angle, lo, hi);
}

}  // namespace

void PlayerCamera::Start() {
    index = -1;
    if (auto* cam = GetComponent<kv::Camera>()) cam->depth = kStartDepth;
}

void PlayerCamera::Update() {
    // Runs every frame until a player exists, and again if the target is lost.
    if (!target) FindTarget();
    GetCameraInput();
}

void PlayerCamera::FindTarget() {
    kv::GameObject* player = kv::GameObject::FindWithTag("Player");
    if (!player) return;
    target = player->transform();
    rigid = player->GetComponent<kv::Rigidbody>();
    // The old viewpoints belong to the previous bike, and the scan below only appends.
    fixedCamPosition.clear();
    GetFixedCameraPositions();
    // The defaults are built only for a bike that carries no viewpoint markers of its own.
    if (fixedCamPosition.empty()) AddDefaultViewpoints();
    snapToTarget_ = true;
}

void PlayerCamera::AddDefaultViewpoints() {
    for (size_t i = 0; i < defaultViewpoints.size(); ++i) {
        const Viewpoint& v = defaultViewpoints[i];
        // Created under the bike, so the viewpoint moves with it.
        kv::GameObject* node = kv::GameObject::Create("CameraViewpoint" + std::to_string(i + 1), target);
        node->transform()->SetLocalPosition(v.localPosition);
        node->transform()->SetLocalEulerAngles(v.localEuler);
        node->AddComponent<ChildCameraPosition>()->mode = v.mode;
    }
    // The list was empty and the new nodes carry markers, so this scan adds each of them once.
    GetFixedCameraPositions();
}

void PlayerCamera::GetFixedCameraPositions() {
    if (!target) return;
    for (ChildCameraPosition* marker :
         target->gameObject()->GetComponentsInChildren<ChildCameraPosition>(true))
        fixedCamPosition.push_back(marker->transform());
}

void PlayerCamera::GetCameraInput() {
    InputManager* input = InputManager::instance;
    // Without an input manager the look flags and orbit values keep their last state.
    if (!input) return;
    bool keyboard = input->inputDevice == InputManager::InputDevice::Keyboard;
    const auto& k = input->keyboardInput;
    const auto& pad = input->xboxControllerInput;
    // Reacts to the press alone, so holding the control moves one view on; the look controls below
    // act for as long as they are held.
    bool switchPressed =
        keyboard ? kv::Input::GetKeyDown(k.switchCamera) : kv::Input::GetButtonDown(pad.switchCamera);
    if (switchPressed) SwitchCameras();
    auto held = [&](const std::string& key, const std::string& button) {
        return keyboard ? kv::Input::GetKey(key) : kv::Input::GetButton(button);
    };
    lookLeft = held(k.cameraLookLEFT, pad.cameraLookLEFT);
    lookRight = held(k.cameraLookRIGHT, pad.cameraLookRIGHT);
    // Looking back also comes on by itself when the bike's speed along its own forward axis is at
    // or below kLookBackSpeed. That speed is the one Chase last stored, so it does not change in
    // the other views.
    lookBack = (lookLeft && lookRight) || held(k.cameraLookBACK, pad.cameraLookBACK) ||
               velocityDir.z <= kLookBackSpeed;
    orbitX = kv::Input::GetAxis(keyboard ? k.orbitXaxis : pad.orbitXaxis);
    orbitY = kv::Input::GetAxis(keyboard ? k.orbitYaxis : pad.orbitYaxis);
}

void PlayerCamera::SwitchCameras() {
    // With two viewpoints the index goes -1, 0, 1, then 2, which CycleCameraPositions turns back
    // into -1.
    index += 1;
    CycleCameraPositions();
}

void PlayerCamera::CycleCameraPositions() {
    int count = static_cast<int>(fixedCamPosition.size());
    if (index >= 0 && index < count) {
        kv::Transform* node = fixedCamPosition[static_cast<size_t>(index)];
        auto* marker = node ? node->GetComponent<ChildCameraPosition>() : nullptr;
        // A node that is gone or has no marker is treated as a rigid viewpoint.
        cameraMode =
            marker && marker->mode == CameraMode::FirstPerson ? CameraMode::FirstPerson : CameraMode::Fixed;
        return;
    }
    // The chase view resumes straight behind the bike: the heading comes from the bike here, so
    // seedHeading_ is cleared to stop Chase from taking it from the camera. The height does start
    // from the camera and eases from there.
    if (target) currentRotationAngle = Heading(*target);
    cameraMode = CameraMode::Chase;
    index = -1;
    seedHeight_ = true;
    seedHeading_ = false;
    // In a replay the end of the cycle hands over to the cinematic camera; CameraManager switches
    // back from there.
    if (ReplayPlaying() && CameraManager::instance) CameraManager::instance->ActivateCinematicCamera();
}

bool PlayerCamera::ReplayPlaying() const {
    return RaceManager::instance && RaceManager::instance->_raceState == RaceState::Replay;
}

void PlayerCamera::LateUpdate() {
    if (!target) return;
    float dt = kv::Time::deltaTime();
    switch (cameraMode) {
        case CameraMode::Chase:
            Chase(dt);
            break;
        case CameraMode::Fixed:
            FixedView();
            break;
        case CameraMode::FirstPerson:
            FirstPersonView(dt);
            break;
    }
}

// The smoothing runs on the view's own unobstructed height and heading, seeded from the camera when
// the chase view takes over.
void PlayerCamera::Chase(float dt) {
    kv::Transform* cam = transform();
    if (seedHeight_) currentHeight = cam->position().y;
    if (seedHeading_) currentRotationAngle = Heading(*cam);
    seedHeight_ = seedHeading_ = false;

    float bikeHeading = Heading(*target);
    wantedHeight = target->position().y + height;
    // While a look control is held, the heading requested at the end of the previous frame stands,
    // so a look starts one frame after its flag.
    if (!lookLeft && !lookRight && !lookBack) wantedRotationAngle = bikeHeading;
    float speed = rigid ? rigid->velocity().magnitude() : 0.0f;
    // With a distance of 5, a multiplier of 0.1 and a speed of 20 the camera aims for 5 + 20 * 0.1
    // = 7.
    float targetDistance = distanceBasedOnVelocity ? distance + speed * distanceMultiplier : distance;
    if (snapToTarget_) {
        // First sight of the bike: start in place, even while the game stands still (a help page).
        currentRotationAngle = wantedRotationAngle;
        currentHeight = wantedHeight;
        currentDistance = targetDistance;
        snapToTarget_ = false;
    }
    // Each value covers a share of its remaining gap. With dt 0.02 and a damping of 3 that is 6%,
    // and the clamp lets a very long frame land on the goal but not pass it. The angle may grow
    // beyond a full turn, because ShortWay removes whole turns.
    currentRotationAngle +=
        ShortWay(currentRotationAngle, wantedRotationAngle) * Mathf::Clamp01(dt * rotationDamping);
    currentHeight += (wantedHeight - currentHeight) * Mathf::Clamp01(dt * heightDamping);
    currentDistance += (targetDistance - currentDistance) * Mathf::Clamp01(dt * distanceZoomSpeed);
    currentRotation = kv::Quaternion::AngleAxis(currentRotationAngle, Vector3::up);
    velocityDir = rigid ? target->InverseTransformDirection(rigid->velocity()) : Vector3::zero;

    // Look requests for the next frame; later ones win.
    if (lookLeft) wantedRotationAngle = bikeHeading - 90.0f;
    if (lookRight) wantedRotationAngle = bikeHeading + 90.0f;
    if (lookBack) wantedRotationAngle = bikeHeading + 180.0f;
    PlaceChase(dt);
}

// Places the camera behind the bike, lifted off the ground and pulled in front of a barrier: at once
// when something comes between, easing back out when it is gone.
void PlayerCamera::PlaceChase(float dt) {
    Vector3 bike = target->position();
    // currentRotation turns about the up axis only, so currentDistance is measured level and the
    // height comes from currentHeight alone.
    wantedPosition =
        Vector3{bike.x, currentHeight, bike.z} - currentRotation * Vector3::forward * currentDistance;
    Vector3 pivot = bike + Vector3::up * lookAtHeight;
    Vector3 spot = KeepAboveGround(wantedPosition, pivot.y);
    Vector3 line = spot - pivot;
    float length = line.magnitude();
    float clear = ClearDistance(pivot, spot);
    float wantedPull = length - clear;
    // With a line of 6 and only 2 clear, the pull is 4 at once and the camera sits 2 from the
    // pivot. When the barrier goes, a step share of 0.1 eases the pull to 3.6, which puts the
    // camera at 2.4.
    if (wantedPull >= pullIn_)
        pullIn_ = wantedPull;
    else
        pullIn_ += (wantedPull - pullIn_) * Mathf::Clamp01(dt * kPullOutRate);
    // Limiting the reach to the clear distance keeps the camera in front of the barrier whatever
    // the easing has left in pullIn_.
    float reach = Mathf::Clamp(length - pullIn_, 0.0f, clear);
    // A spot exactly on the pivot has no direction, so it is used as it is rather than dividing by
    // zero.
    Vector3 placed = length > 0.0f ? pivot + line * (reach / length) : spot;
    transform()->SetPosition(placed);
    transform()->LookAt(pivot);
}

Vector3 PlayerCamera::KeepAboveGround(Vector3 spot, float pivotHeight) const {
    // From no higher than the look-at point, so a bridge above the road is not taken for the ground.
    Vector3 origin{spot.x, Mathf::Max(spot.y, pivotHeight) + kClearance, spot.z};
    kv::RaycastHit hit;
    if (!kv::Physics::Raycast(origin, Vector3::down, hit, kGroundProbeLength,
                              kv::Physics::DefaultRaycastLayers, kv::QueryTriggerInteraction::Ignore))
        return spot;
    if (hit.rigidbody()) return spot;  // another racer, not the ground
    // Only ever raises the spot; one already high enough keeps its height.
    spot.y = Mathf::Max(spot.y, hit.point.y + kClearance);
    return spot;
}

// Distance from `from` towards `to` that stays kClearance short of the first barrier, looking
// kClearance past `to` too so the camera never rests against one; other racers' bodies do not count.
float PlayerCamera::ClearDistance(const Vector3& from, const Vector3& to) const {
    Vector3 line = to - from;
    float length = line.magnitude();
    if (length <= 0.0f) return 0.0f;
    Vector3 dir = line / length;
    Vector3 end = to + dir * kClearance;
    Vector3 start = from;
    // The cap bounds the number of casts in a frame. When each of them meets a racer, the full
    // length counts as clear.
    for (int skipped = 0; skipped <= kMaxSkippedBodies; ++skipped) {
        kv::RaycastHit hit;
        if (!kv::Physics::Linecast(start, end, hit, kv::Physics::DefaultRaycastLayers,
                                   kv::QueryTriggerInteraction::Ignore))
            return length;
        // Measured from the original start rather than the moved one, so skipped racers do not
        // shorten the result.
        float at = Vector3::Distance(from, hit.point);
        // With a barrier at 4 and a clearance of 0.3 the result is 3.7; a barrier nearer than the
        // clearance gives 0.
        if (!hit.rigidbody()) return Mathf::Clamp(at - kClearance, 0.0f, length);
        start = hit.point + dir * kSkipStep;
        // Past the end of the line the next cast would run backwards, so the search stops here.
        if (at + kSkipStep >= length + kClearance) return length;
    }
    return length;
}

void PlayerCamera::FixedView() {
    // The index is checked again because FindTarget may have rebuilt the list since the view was
    // chosen. When there is no node to use, the camera stays where it was.
    if (index < 0 || index >= static_cast<int>(fixedCamPosition.size())) return;
    kv::Transform* node = fixedCamPosition[static_cast<size_t>(index)];
    if (!node) return;
    transform()->SetPositionAndRotation(node->position(), node->rotation());
}

void PlayerCamera::FirstPersonView(float dt) {
    if (index < 0 || index >= static_cast<int>(fixedCamPosition.size())) return;
    kv::Transform* node = fixedCamPosition[static_cast<size_t>(index)];
    if (!node) return;
    if (allowOrbit) {
        x += orbitX * xSpeed * dt;
        y -= orbitY * ySpeed * dt;
    }
    // Any orbit input restarts the wait. After kAutoSnapDelay seconds without it, both angles
    // shrink by a share of what remains and so settle towards the viewpoint's own direction.
    if (orbitX == 0.0f && orbitY == 0.0f) {
        autoSnapTimer += dt;
        if (autoSnapTimer >= kAutoSnapDelay && autoSnapRotation) {
            float snap = Mathf::Clamp01(dt * kAutoSnapRate);
            x -= x * snap;
            y -= y * snap;
        }
    } else {
        autoSnapTimer = 0.0f;
    }
    // Limited after both the orbit and the snap, so neither can leave the allowed range.
    y = WrapLimit(y, yMinLimit, yMaxLimit);
    x = WrapLimit(x, xMinLimit, xMaxLimit);
    // The look angles are applied on top of the node's rotation, so the view keeps turning with
    // the bike while the player looks aside.
    transform()->SetPositionAndRotation(node->position(),
                                        node->rotation() * kv::Quaternion::Euler(y, x, 0.0f));
}

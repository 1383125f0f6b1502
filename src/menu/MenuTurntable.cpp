// The shown bike turns by itself; a drag that starts on the bike turns it with the finger.
#include "menu/MenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace {

// Pointer x as a fraction of the main camera's viewport (of the screen without a camera).
float ViewportX(const kv::Vector3& pointer) {
    // The camera may cover only part of the screen, so its left edge is subtracted first. On a
    // screen 1000 wide, a camera over the right half starts at 500 with a width of 500, and a
    // pointer at 750 gives 0.5.
    if (kv::Camera* cam = kv::Camera::main()) {
        float left = cam->rect.x * static_cast<float>(kv::Screen::width());
        return (pointer.x - left) / static_cast<float>(cam->pixelWidth());
    }
    kv::InputSystem* in = kv::Input::System();
    float width = in ? static_cast<float>(in->screenWidth()) : static_cast<float>(kv::Screen::width());
    return pointer.x / width;
}

// The collider hit may sit on a part below the bike's root, so the hierarchy is tested instead of
// the object itself.
bool IsPartOf(kv::GameObject* hit, kv::GameObject* bike) {
    return hit && bike && hit->transform()->IsChildOf(bike->transform());
}

}  // namespace

kv::GameObject* MenuManager::ColliderHitBy(const kv::Ray& ray) {
    if (pickCollider) return pickCollider(ray);
    kv::RaycastHit hit;
    if (!kv::Physics::Raycast(ray, hit) || !hit.collider) return nullptr;
    return hit.collider->gameObject();
}

void MenuManager::RotateVehicle() {
    MenuVehicle* shown = ShownVehicle();
    if (!shown || !shown->vehicle) return;
    kv::Transform* bike = shown->vehicle->transform();
    // Scaled by the frame time: at 5 degrees per second, a frame of 0.02 s turns the bike by 0.1
    // degrees.
    if (autoRotateVehicles) bike->Rotate(kv::Vector3::up, rotateSpeed * kv::Time::deltaTime() * rotateDir);
    if (!rotateVehicleByDrag) return;

    if (kv::Input::GetMouseButtonDown(0)) {
        kv::Camera* cam = kv::Camera::main();
        kv::GameObject* hit =
            cam ? ColliderHitBy(cam->ScreenPointToRay(kv::Input::mousePosition())) : nullptr;
        if (!hit) return;  // a ray that hits nothing changes nothing
        // The press decides for the whole gesture: raycastTarget holds until the release.
        // autoRotateVehicles is the momentary state, and _autoRotate says whether it may come back
        // on.
        if (IsPartOf(hit, shown->vehicle)) {
            autoRotateVehicles = false;
            raycastTarget = true;
        } else {
            raycastTarget = false;
            if (_autoRotate) autoRotateVehicles = true;
        }
    } else if (kv::Input::GetMouseButtonUp(0)) {
        // After a drag, the half of the view where the finger lifts sets the direction of the
        // automatic turn: left gives +1, right gives -1.
        if (raycastTarget) rotateDir = ViewportX(kv::Input::mousePosition()) < 0.5f ? 1.0f : -1.0f;
        if (_autoRotate) autoRotateVehicles = true;
        raycastTarget = false;
    } else if (raycastTarget && kv::Input::touchCount() > 0) {
        kv::Touch touch = kv::Input::GetTouch(0);
        // One degree for each unit of horizontal movement, negated so that a move to the right
        // turns by a negative angle.
        if (touch.phase == kv::TouchPhase::Moved) bike->Rotate(kv::Vector3::up, -touch.deltaPosition.x);
    }
}

/*
 * Converts points between world, viewport and screen space, and keeps enabled cameras in a
 * per-world registry. World points go through the view matrix, then the projection, then the
 * divide by w into 0..1; the rays take the inverse of the same matrices. The screen variants add
 * only the viewport's offset and pixel size, and leave the rest to the viewport variants. The
 * camera lists are built from the registry on each call.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Screen.h"

namespace kv {

Camera::~Camera() {
    // Also covers a camera destroyed without OnDisable having run, which would leave a dangling
    // pointer in the registry.
    RenderRegistry<Camera>::Remove(this);
}

void Camera::OnEnable() {
    RenderRegistry<Camera>::Add(this, World::Current());
}
void Camera::OnDisable() {
    RenderRegistry<Camera>::Remove(this);
}

int Camera::pixelWidth() const {
    int w = targetTexture ? targetTexture->width() : Screen::width();
    // Rounds to the nearest pixel and never returns 0, since aspect and the screen conversions
    // divide by this size.
    return std::max(1, static_cast<int>(w * rect.width + 0.5f));
}

int Camera::pixelHeight() const {
    int h = targetTexture ? targetTexture->height() : Screen::height();
    return std::max(1, static_cast<int>(h * rect.height + 0.5f));
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4x4 Camera::projectionMatrix() const {
    // Keeps near above zero and far beyond near, so the projection does not divide by an empty
    // depth range.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), n, f);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    if (!t) return Matrix4x4::identity;
    // Moves the camera to the origin first, then undoes its rotation. The transform's scale takes
    // no part.
    return Matrix4x4::Rotate(Quaternion::Inverse(t->rotation())) * Matrix4x4::Translate(-t->position());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Matrix4x4 view = worldToCameraMatrix();
    Vector3 v = view.MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4(v, 1.0f);
    // Avoids dividing by zero for a point in the plane of a perspective camera. Points behind it
    // still get an x and y, so callers must check z.
    float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 vp = WorldToViewportPoint(world);
    int fullW = targetTexture ? targetTexture->width() : Screen::width();
    int fullH = targetTexture ? targetTexture->height() : Screen::height();
    // The viewport's offset is a fraction of the whole target. With rect x 0.5 and width 0.5 on an
    // 800 pixel target, viewport x 0.5 gives 0.5 * 400 + 400 = 600.
    return {vp.x * pixelWidth() + rect.x * fullW, vp.y * pixelHeight() + rect.y * fullH, vp.z};
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    Matrix4x4 inv = (projectionMatrix() * worldToCameraMatrix()).inverse();
    float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f;
    // Unprojects the same point at both ends of clip depth, -1 and 1. The ray therefore starts on
    // the near plane, not at the camera, and this works for both projections.
    Vector3 nearP = inv.MultiplyPoint(Vector3(x, y, -1.0f));
    Vector3 farP = inv.MultiplyPoint(Vector3(x, y, 1.0f));
    return Ray(nearP, farP - nearP);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    int fullW = targetTexture ? targetTexture->width() : Screen::width();
    int fullH = targetTexture ? targetTexture->height() : Screen::height();
    Vector3 vp((screen.x - rect.x * fullW) / pixelWidth(), (screen.y - rect.y * fullH) / pixelHeight(),
               screen.z);
    return ViewportPointToRay(vp);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    Ray r = ViewportPointToRay(viewport);
    // z is the distance along the camera's forward axis, not along the ray.
    Vector3 fwd = transform() ? transform()->forward() : Vector3::forward;
    // How far the ray advances along forward per unit of travel. At 0.5, a depth of 10 m needs 20
    // m along the ray.
    float along = Vector3::Dot(r.direction, fwd);
    Vector3 camPos = transform() ? transform()->position() : Vector3::zero;
    // Orthographic rays run parallel to forward and start on the near plane, so that distance is
    // already covered.
    if (orthographic) return r.origin + fwd * (viewport.z - nearClipPlane);
    return camPos + r.direction * (viewport.z / std::max(along, 1e-6f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    int fullW = targetTexture ? targetTexture->width() : Screen::width();
    int fullH = targetTexture ? targetTexture->height() : Screen::height();
    return ViewportToWorldPoint(Vector3((screen.x - rect.x * fullW) / pixelWidth(),
                                        (screen.y - rect.y * fullH) / pixelHeight(), screen.z));
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    RenderRegistry<Camera>::ForEach(World::Current(), [&](Camera* c) { out.push_back(c); });
    // Stable, so cameras of equal depth keep their registry order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    Camera* best = nullptr;
    RenderRegistry<Camera>::ForEach(World::Current(), [&](Camera* c) {
        // The lowest instance ID wins, which makes the choice independent of registry order.
        if (c->CompareTag("MainCamera") && (!best || c->GetInstanceID() < best->GetInstanceID())) best = c;
    });
    return best;
}

}  // namespace kv

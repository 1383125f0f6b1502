#pragma once
// A view of the scene. Enabled cameras draw in order of depth (lower first) into their target
// texture or onto the screen, within their viewport rect (fractions of the target).
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/render/RenderTexture.h"

namespace kv {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
public:
    Camera() { typeName_ = "Camera"; }
    ~Camera() override;

    float fieldOfView = 60.0f;  // degrees, vertical
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, metres
    float nearClipPlane = 0.3f;     // m
    float farClipPlane = 1000.0f;   // m
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::shared_ptr<RenderTexture> targetTexture;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};   // viewport, fractions of the target
    unsigned cullingMask = 0xFFFFFFFFu;  // bit per layer

    // Pixel size of the viewport on its target.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;

    // Screen points are pixels from the bottom-left of the target, z the distance in metres.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // Viewport points are 0..1 across the viewport.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // The first enabled camera tagged "MainCamera", else null.
    static Camera* main();
    // Enabled cameras of the current world, by depth.
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kv

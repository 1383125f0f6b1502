#pragma once
// A light. The brightest enabled directional light is the sun: it lights lit materials and, at
// quality 2 and above, casts shadows through a shadow map. Point lights (up to four, nearest to
// the camera) add local light.
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace kv {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
public:
    Light() { typeName_ = "Light"; }
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1.0f;
    float range = 10.0f;  // m, point lights
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.75f;  // 0..1

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace kv

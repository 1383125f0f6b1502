#pragma once
// Scene-wide look: ambient light, fog and the sky. Reset to the defaults when a scene unloads, so
// each scene builder sets its own.
#include <memory>

#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace kv {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
public:
    // Ambient light from above (ambientLight) blending to ambientGroundColor from below.
    static Color ambientLight();
    static void SetAmbientLight(const Color& c);
    static Color ambientGroundColor();
    static void SetAmbientGroundColor(const Color& c);

    static bool fog();
    static void SetFog(bool on);
    static FogMode fogMode();
    static void SetFogMode(FogMode m);
    static Color fogColor();
    static void SetFogColor(const Color& c);
    static float fogDensity();  // per metre, exponential modes
    static void SetFogDensity(float d);
    static float fogStartDistance();  // m, linear mode
    static void SetFogStartDistance(float d);
    static float fogEndDistance();  // m, linear mode
    static void SetFogEndDistance(float d);

    // A material with the "Skybox/Procedural" shader; null draws the cameras' background colour.
    static std::shared_ptr<Material> skybox();
    static void SetSkybox(std::shared_ptr<Material> m);

    static void Reset();
};

}  // namespace kv

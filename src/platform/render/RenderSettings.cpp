/*
 * Holds the ambient colours, fog and sky material in a single function-local static that the
 * getters and setters read and write directly, so a change is seen by the next reader. Values are
 * stored exactly as given: nothing relates the fog's start to its end, or the distances to the
 * mode. The defaults are State's member initialisers.
 */
#include "platform/render/RenderSettings.h"

namespace kv {

namespace {

struct State {
    Color ambient{0.55f, 0.60f, 0.70f, 1.0f};
    Color ground{0.30f, 0.28f, 0.25f, 1.0f};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.62f, 0.74f, 0.86f, 1.0f};
    float fogDensity = 0.01f;
    float fogStart = 80.0f;
    float fogEnd = 600.0f;
    std::shared_ptr<Material> skybox;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

Color RenderSettings::ambientLight() {
    return S().ambient;
}
void RenderSettings::SetAmbientLight(const Color& c) {
    S().ambient = c;
}
Color RenderSettings::ambientGroundColor() {
    return S().ground;
}
void RenderSettings::SetAmbientGroundColor(const Color& c) {
    S().ground = c;
}
bool RenderSettings::fog() {
    return S().fog;
}
void RenderSettings::SetFog(bool on) {
    S().fog = on;
}
FogMode RenderSettings::fogMode() {
    return S().fogMode;
}
void RenderSettings::SetFogMode(FogMode m) {
    S().fogMode = m;
}
Color RenderSettings::fogColor() {
    return S().fogColor;
}
void RenderSettings::SetFogColor(const Color& c) {
    S().fogColor = c;
}
float RenderSettings::fogDensity() {
    return S().fogDensity;
}
void RenderSettings::SetFogDensity(float d) {
    S().fogDensity = d;
}
float RenderSettings::fogStartDistance() {
    return S().fogStart;
}
void RenderSettings::SetFogStartDistance(float d) {
    S().fogStart = d;
}
float RenderSettings::fogEndDistance() {
    return S().fogEnd;
}
void RenderSettings::SetFogEndDistance(float d) {
    S().fogEnd = d;
}
std::shared_ptr<Material> RenderSettings::skybox() {
    return S().skybox;
}
void RenderSettings::SetSkybox(std::shared_ptr<Material> m) {
    S().skybox = std::move(m);
}
void RenderSettings::Reset() {
    // Assigning a fresh State restores all the fields together, so a field added there is reset
    // without a change here. It also drops this store's reference to the sky material.
    S() = State();
}

}  // namespace kv

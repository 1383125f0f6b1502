#pragma once
// Procedural sky materials ("Skybox/Procedural"), day and night sets for the day/night switch.
// Each material also carries the light that suits it ("_AmbientSky", "_AmbientGround", "_FogColor",
// "_LightColor", "_LightIntensity"), which ApplySky puts in force.
#include <memory>
#include <vector>

#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace content {

std::vector<std::shared_ptr<kv::Material>> DaySkies();
std::vector<std::shared_ptr<kv::Material>> NightSkies();
std::shared_ptr<kv::Material> DaySky(int variant);
std::shared_ptr<kv::Material> NightSky(int variant);

// Makes the sky the scene's sky and sets ambient light and fog colour to match; with a sun, also
// its colour, intensity and direction.
void ApplySky(const std::shared_ptr<kv::Material>& sky, kv::Light* sun = nullptr);

}  // namespace content

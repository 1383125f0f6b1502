#pragma once
// Low-poly motorbike models built by code, one per garage bike. Local frame of a bike: origin on
// the ground midway between the tyre contact points, x right, y up, z forward.
//
//   <parent>
//     Model          every visual; bank the bike by turning it about its local z
//       Body         frame, bodywork, engine, seat, tail light lens (submesh 0 is the paint)
//       Handlebars   steering: turn about its local y (the raked steering axis)
//         FrontWheel spins about its local x
//       RearWheel    spins about its local x
//       BrakeLights  glowing lens, active while braking
//       Headlight    under Handlebars instead when the lamp turns with the steering
//       NitroGroup   particle emitters at the exhaust tips (Nitro0, Nitro1)
//       Seat         where the rider's hips sit
//
// With BikeModelOptions::steeringHead the steering is split for a rig that turns the wheel model
// itself: Model > SteeringHead (the raked axis, never turned) > Handlebars and FrontWheel side by side,
// each turned about its own local y, so neither inherits the other's steering.
#include <memory>
#include <vector>

#include "content/BikeStyles.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace content {

struct BikeParts {
    kv::GameObject* root = nullptr;
    kv::GameObject* model = nullptr;
    kv::GameObject* body = nullptr;
    kv::GameObject* handlebars = nullptr;
    kv::GameObject* steeringHead = nullptr;  // only with BikeModelOptions::steeringHead
    kv::GameObject* frontWheel = nullptr;
    kv::GameObject* rearWheel = nullptr;
    kv::GameObject* brakeLights = nullptr;
    kv::GameObject* headlight = nullptr;
    kv::GameObject* nitroGroup = nullptr;
    kv::GameObject* seat = nullptr;
    std::vector<kv::ParticleSystem*> nitroEmitters;
    kv::MeshRenderer* bodyRenderer = nullptr;
    std::vector<kv::MeshRenderer*> rimRenderers;  // both wheels
    // Made for this bike: the paint (main texture = a PaintTexture) and the rims (a RimTexture).
    std::shared_ptr<kv::Material> bodyMaterial;
    std::shared_ptr<kv::Material> rimMaterial;
    float frontWheelRadius = 0.3f;  // m
    float rearWheelRadius = 0.3f;   // m
    float wheelbase = 1.4f;         // m
    RiderPosture posture = RiderPosture::Sport;
};

struct BikeModelOptions {
    int paint = -1;             // Paints() index (wrapped); negative: the bike's stock paint
    int rim = -1;               // RimStyles() index (wrapped); negative: the bike's stock rims
    bool steeringHead = false;  // FrontWheel beside Handlebars under a fixed SteeringHead
};

// Builds bike bikeIndex (wrapped into 0..17) under parent (a new root object when null). The
// model has no colliders; the vehicle code adds its physics.
BikeParts BuildBikeModel(int bikeIndex, kv::GameObject* parent);
BikeParts BuildBikeModel(int bikeIndex, kv::GameObject* parent, const BikeModelOptions& options);

// A nitro flame emitter (emission off; the vehicle emits a particle per physics step).
kv::ParticleSystem* AddNitroFlame(kv::GameObject* go);

}  // namespace content

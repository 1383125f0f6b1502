#pragma once
// Builds a bike as a hierarchy of named parts, ready for a Motorbike_Controller, so the art kit can hang
// its models on the same nodes later:
//
//   <name>                 Rigidbody, Motorbike_Controller (origin on the ground between the wheels)
//     Collider             BoxCollider: bike and rider
//     chassis              the part that leans
//       FrontWheel, RearWheel   wheel models (turned by the controller)
//       handlebars
//       BrakeLights
//       NitroGroup         NitroFlameLeft, NitroFlameRight (BikeParticleEmitter)
//       RiderSeat          RiderAnimator
//     FrontWheelCollider, RearWheelCollider   WheelCollider + WheelEffects
//     EngineAudio, NitroAudio                 BikeAudioSource
#include <string>

#include "platform/core/GameObject.h"
#include "vehicle/MotorbikeTuning.h"

class Motorbike_Controller;

// The new bike's controller; its fields can still be set before the bike's first frame.
Motorbike_Controller* CreateMotorbike(const std::string& name, const MotorbikeTuning& tuning,
                                      kv::Transform* parent = nullptr);

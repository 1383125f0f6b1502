#pragma once
// Builds a bike as a hierarchy of named parts, ready for a Motorbike_Controller. The physics (body,
// hull, wheel colliders, mass) is the same for every bike; the look is either bare nodes (tests,
// benchmarks) or the art kit's model with its rider, lights, flames and sounds.
//
//   <name>                 Rigidbody, Motorbike_Controller (origin on the ground between the wheels)
//     Collider             BoxCollider: bike and rider
//     chassis              the part that leans
//       bare:  FrontWheel, RearWheel (wheel models), handlebars, BrakeLights,
//              NitroGroup > NitroFlameLeft, NitroFlameRight (BikeParticleEmitter), RiderSeat (RiderAnimator)
//       art:   Model (content/BikeModels.h, split steering)   HandlebarSteering on the root
//                SteeringHead > Handlebars, FrontWheel
//                RearWheel, BrakeLights, Headlight
//                NitroGroup > Nitro0, Nitro1   ParticleSystem + BikeParticleEmitter
//                Seat > Rider                  Animator + RiderAnimator
//     FrontWheelCollider, RearWheelCollider   WheelCollider + WheelEffects
//     EngineAudio, NitroAudio                 BikeAudioSource (art: + AudioSource, the "Engine" and
//                                             "Nitro" loops, silent until the race starts the engine)
#include <string>

#include "platform/core/GameObject.h"
#include "vehicle/MotorbikeTuning.h"

class Motorbike_Controller;

// Which art kit bike, and its colours.
struct MotorbikeLook {
    int model = 0;   // art kit bike, wrapped into 0..17
    int paint = -1;  // Paints() index; negative: the bike's stock paint
    int rim = -1;    // RimStyles() index; negative: the bike's stock rims
    int suit = -1;   // rider's suit; negative: the one that goes with the bike
};

// A bike of bare nodes: the controller's whole rig without meshes or sound. Its fields can still be
// set before the bike's first frame.
Motorbike_Controller* CreateMotorbike(const std::string& name, const MotorbikeTuning& tuning,
                                      kv::Transform* parent = nullptr);
// The same bike dressed in the art kit's model.
Motorbike_Controller* CreateMotorbike(const std::string& name, const MotorbikeTuning& tuning,
                                      const MotorbikeLook& look, kv::Transform* parent = nullptr);

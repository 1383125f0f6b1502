/*
 * Assembles a bike in two stages: Rig creates the body, colliders, sound nodes and controller,
 * then BareLooks or ArtLooks adds the visible parts and fills in the controller's references to
 * them. The controller is the hand-over between the stages: the looks read the chassis, the front
 * wheel collider and the sound nodes from it, so Rig has to run first. Both CreateMotorbike
 * overloads keep one World::BuildScope open around the two stages.
 */
#include "vehicle/MotorbikeTemplate.h"

#include "content/RiderModel.h"
#include "content/audio/SoundLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/BikeAudioSource.h"
#include "vehicle/BikeParticleEmitter.h"
#include "vehicle/HandlebarSteering.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/RiderAnimator.h"
#include "vehicle/WheelEffects.h"

using namespace kv;

namespace {

GameObject* Part(const std::string& name, Transform* parent, Vector3 localPosition) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(localPosition);
    return go;
}

// The node sits at the suspension's mount, not at the axle. With the default tuning it is 0.31 +
// 0.2 * (1 - 0.5) = 0.41 m up, so at the rest point the wheel's centre hangs 0.1 m lower, at 0.31,
// and the tyre just reaches the ground.
WheelCollider* Wheel(const std::string& name, Transform* root, float z, const MotorbikeTuning& t) {
    GameObject* go = Part(name, root, Vector3(0.0f, t.MountHeight(), z));
    auto* wc = go->AddComponent<WheelCollider>();
    wc->SetRadius(t.wheelRadius);
    wc->SetSuspensionDistance(t.suspensionDistance);
    // The spring is read, changed and written back so that only its rest point comes from the
    // tuning and its other settings stay as the collider had them.
    JointSpring spring = wc->suspensionSpring();
    spring.targetPosition = t.suspensionTarget;
    wc->SetSuspensionSpring(spring);
    wc->SetForwardFriction(t.forwardFriction);
    wc->SetSidewaysFriction(t.sidewaysFriction);
    go->AddComponent<WheelEffects>()->wheelCollider = wc;
    return wc;
}

// What every bike shares whatever it looks like: body, hull, wheel colliders, the sound nodes and the
// controller with its chassis (still empty).
Motorbike_Controller* Rig(const std::string& name, const MotorbikeTuning& t, Transform* parent) {
    GameObject* root = GameObject::Create(name, parent);
    Transform* rt = root->transform();
    // The root lies midway between the axles, so the default wheel base of 1.42 puts the wheels at
    // z = 0.71 and -0.71.
    float half = t.wheelBase * 0.5f;

    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(t.mass);
    // Interpolation smooths the motion drawn between physics steps; continuous detection keeps a
    // fast bike from passing through thin obstacles within one step.
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);

    // The box is centred on its node, so the node is raised by half the box's height: 0.34 + 0.62
    // / 2 = 0.65, which makes the hull span 0.34 to 0.96 m.
    GameObject* hull = Part("Collider", rt, Vector3(0.0f, t.hullBottom + t.hullSize.y * 0.5f, 0.0f));
    hull->AddComponent<BoxCollider>()->SetSize(t.hullSize);
    GameObject* chassis = Part("chassis", rt, Vector3::zero);

    WheelCollider* front = Wheel("FrontWheelCollider", rt, half, t);
    WheelCollider* rear = Wheel("RearWheelCollider", rt, -half, t);
    auto* engine = Part("EngineAudio", rt, Vector3(0.0f, 0.5f, 0.0f))->AddComponent<BikeAudioSource>();
    auto* nitroAudio = Part("NitroAudio", rt, Vector3(0.0f, 0.5f, -half))->AddComponent<BikeAudioSource>();

    auto* bike = root->AddComponent<Motorbike_Controller>();
    bike->frontWheelCollider = front;
    bike->rearWheelCollider = rear;
    bike->chassis = chassis->transform();
    bike->engineAudioSource = engine;
    bike->nitroAudioSource = nitroAudio;
    bike->centerOfMass = t.centerOfMass;
    bike->slipstreamRayHeight = t.slipstreamRayHeight;
    bike->topSpeed = t.defaultTopSpeed;  // a race gives its bikes the garage's instead
    return bike;
}

// The wheel nodes stand at wheelRadius, the height of a resting axle, and not at the colliders'
// higher mount. All nodes hang under the chassis, so they lean with it.
void BareLooks(Motorbike_Controller* bike, const MotorbikeTuning& t) {
    Transform* ct = bike->chassis;
    float half = t.wheelBase * 0.5f;
    bike->frontWheelTransform = Part("FrontWheel", ct, Vector3(0.0f, t.wheelRadius, half))->transform();
    bike->rearWheelTransform = Part("RearWheel", ct, Vector3(0.0f, t.wheelRadius, -half))->transform();
    bike->handlebars = Part("handlebars", ct, Vector3(0.0f, 1.0f, half * 0.6f))->transform();
    bike->brakelightGroup = Part("BrakeLights", ct, Vector3(0.0f, 0.8f, -half - 0.2f));
    GameObject* nitro = Part("NitroGroup", ct, Vector3(0.0f, 0.45f, -half - 0.25f));
    for (float x : {-0.12f, 0.12f})
        Part(x < 0 ? "NitroFlameLeft" : "NitroFlameRight", nitro->transform(), Vector3(x, 0.0f, 0.0f))
            ->AddComponent<BikeParticleEmitter>();
    bike->nitroGroup = nitro;
    bike->MyANim = Part("RiderSeat", ct, Vector3(0.0f, 0.85f, -0.15f))->AddComponent<RiderAnimator>();
}

// A looping 3-D source for a bike sound node: silent until the controller plays it.
void Sound(BikeAudioSource* node, const AudioClipPtr& clip, bool revsPitch) {
    // Needs the node that Rig made: the AudioSource goes on the same object and the node is then
    // pointed at it.
    auto* source = node->gameObject()->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetSpatialBlend(1.0f);
    node->source = source;
    node->revsPitch = revsPitch;
}

// Besides the chassis this uses the front wheel collider and both sound nodes, so it only works on
// a bike that Rig has finished.
void ArtLooks(Motorbike_Controller* bike, const MotorbikeLook& look) {
    content::BikeModelOptions options;
    options.paint = look.paint;
    options.rim = look.rim;
    // The controller steers the front wheel model itself; under the handlebars it would steer twice.
    options.steeringHead = true;
    // A negative suit passes no material, which leaves the rider in the suit that goes with the
    // model.
    content::BikeWithRider art =
        content::BuildBikeWithRider(look.model, bike->chassis->gameObject(),
                                    look.suit < 0 ? nullptr : content::MakeRiderMaterial(look.suit), options);
    const content::BikeParts& parts = art.bike;
    bike->frontWheelTransform = parts.frontWheel->transform();
    bike->rearWheelTransform = parts.rearWheel->transform();
    bike->handlebars = nullptr;  // HandlebarSteering turns them about the raked axis instead
    // Both references are set as soon as the component is added, because its Start saves the
    // handlebars' rest rotation and would skip that if they were still empty.
    auto* steering = bike->gameObject()->AddComponent<HandlebarSteering>();
    steering->wheel = bike->frontWheelCollider;
    steering->handlebars = parts.handlebars->transform();
    bike->brakelightGroup = parts.brakeLights;
    bike->nitroGroup = parts.nitroGroup;
    for (ParticleSystem* flame : parts.nitroEmitters) {
        // One particle per physics step: left in world space at speed they would trail off as dots
        // behind the bike, so the flame moves with its exhaust.
        flame->simulationSpace = ParticleSpace::Local;
        // Here the emitter is given the particle system it works on; the emitters of a bare bike
        // are left without one.
        flame->gameObject()->AddComponent<BikeParticleEmitter>()->particles = flame;
    }
    // The component goes on the rider's own root and takes the animator built with the model,
    // while a bare bike's RiderAnimator gets none here.
    auto* rider = art.rider.root->AddComponent<RiderAnimator>();
    rider->animator = art.rider.animator;
    bike->MyANim = rider;

    content::SoundLibrary& sounds = content::Sounds();
    bike->engineSound = sounds.Get(content::SoundNames::kEngine);
    bike->nitroSound = sounds.Get(content::SoundNames::kNitro);
    bike->crashSounds = sounds.CrashSounds();
    // The clips are passed on from the controller's fields, so those must be assigned before these
    // calls. Only the engine's node has revsPitch set.
    Sound(bike->engineAudioSource, bike->engineSound, true);
    Sound(bike->nitroAudioSource, bike->nitroSound, false);
}

}  // namespace

Motorbike_Controller* CreateMotorbike(const std::string& name, const MotorbikeTuning& t, Transform* parent) {
    // The scope lasts until the function returns, so it covers every object and component made
    // below. World::Current() is dereferenced, so a world must exist before a bike is created.
    World::BuildScope scope(*World::Current());
    Motorbike_Controller* bike = Rig(name, t, parent);
    BareLooks(bike, t);
    return bike;
}

Motorbike_Controller* CreateMotorbike(const std::string& name, const MotorbikeTuning& t,
                                      const MotorbikeLook& look, Transform* parent) {
    World::BuildScope scope(*World::Current());
    Motorbike_Controller* bike = Rig(name, t, parent);
    ArtLooks(bike, look);
    return bike;
}

#include "vehicle/MotorbikeTemplate.h"

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/BikeAudioSource.h"
#include "vehicle/BikeParticleEmitter.h"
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

WheelCollider* Wheel(const std::string& name, Transform* root, float z, const MotorbikeTuning& t) {
    GameObject* go = Part(name, root, Vector3(0.0f, t.MountHeight(), z));
    auto* wc = go->AddComponent<WheelCollider>();
    wc->SetRadius(t.wheelRadius);
    wc->SetSuspensionDistance(t.suspensionDistance);
    JointSpring spring = wc->suspensionSpring();
    spring.targetPosition = t.suspensionTarget;
    wc->SetSuspensionSpring(spring);
    wc->SetForwardFriction(t.forwardFriction);
    wc->SetSidewaysFriction(t.sidewaysFriction);
    go->AddComponent<WheelEffects>()->wheelCollider = wc;
    return wc;
}

}  // namespace

Motorbike_Controller* CreateMotorbike(const std::string& name, const MotorbikeTuning& t, Transform* parent) {
    World::BuildScope scope(*World::Current());
    GameObject* root = GameObject::Create(name, parent);
    Transform* rt = root->transform();
    float half = t.wheelBase * 0.5f;

    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(t.mass);
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);

    GameObject* hull = Part("Collider", rt, Vector3(0.0f, t.hullBottom + t.hullSize.y * 0.5f, 0.0f));
    hull->AddComponent<BoxCollider>()->SetSize(t.hullSize);

    GameObject* chassis = Part("chassis", rt, Vector3::zero);
    Transform* ct = chassis->transform();
    GameObject* frontModel = Part("FrontWheel", ct, Vector3(0.0f, t.wheelRadius, half));
    GameObject* rearModel = Part("RearWheel", ct, Vector3(0.0f, t.wheelRadius, -half));
    GameObject* bars = Part("handlebars", ct, Vector3(0.0f, 1.0f, half * 0.6f));
    GameObject* lights = Part("BrakeLights", ct, Vector3(0.0f, 0.8f, -half - 0.2f));
    GameObject* nitro = Part("NitroGroup", ct, Vector3(0.0f, 0.45f, -half - 0.25f));
    for (float x : {-0.12f, 0.12f})
        Part(x < 0 ? "NitroFlameLeft" : "NitroFlameRight", nitro->transform(), Vector3(x, 0.0f, 0.0f))
            ->AddComponent<BikeParticleEmitter>();
    GameObject* seat = Part("RiderSeat", ct, Vector3(0.0f, 0.85f, -0.15f));
    auto* animator = seat->AddComponent<RiderAnimator>();

    WheelCollider* front = Wheel("FrontWheelCollider", rt, half, t);
    WheelCollider* rear = Wheel("RearWheelCollider", rt, -half, t);
    auto* engine = Part("EngineAudio", rt, Vector3(0.0f, 0.5f, 0.0f))->AddComponent<BikeAudioSource>();
    auto* nitroAudio = Part("NitroAudio", rt, Vector3(0.0f, 0.5f, -half))->AddComponent<BikeAudioSource>();

    auto* bike = root->AddComponent<Motorbike_Controller>();
    bike->frontWheelTransform = frontModel->transform();
    bike->rearWheelTransform = rearModel->transform();
    bike->frontWheelCollider = front;
    bike->rearWheelCollider = rear;
    bike->chassis = ct;
    bike->handlebars = bars->transform();
    bike->brakelightGroup = lights;
    bike->nitroGroup = nitro;
    bike->MyANim = animator;
    bike->engineAudioSource = engine;
    bike->nitroAudioSource = nitroAudio;
    bike->centerOfMass = t.centerOfMass;
    bike->slipstreamRayHeight = t.slipstreamRayHeight;
    bike->topSpeed = t.topSpeed;
    return bike;
}

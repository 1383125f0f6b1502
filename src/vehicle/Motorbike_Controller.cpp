// Motorbike_Controller: start-up, the per-frame work, crash sounds and the rider's animation.
// The per-step riding rules are in Motorbike_ControllerRide.cpp.
#include "vehicle/Motorbike_Controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "vehicle/BikeRaceLink.h"
#include "vehicle/IDriftScorer.h"

using namespace kv;

float Motorbike_Controller::UnitsPerMetrePerSecond() const {
    return _speedUnit == SpeedUnit::MPH ? kMetresPerSecondToMph : kMetresPerSecondToKph;
}

// ---------------------------------------------------------------- start-up

void Motorbike_Controller::Start() {
    nitroCapacity = 0.0f;
    SetupRigidbody();
    SetupWheels();
    SetupGears();
    SetupAudio();
    SetupMisc();
}

void Motorbike_Controller::SetupRigidbody() {
    rigid = GetComponent<Rigidbody>();
    if (!rigid) {
        Log::Warning("motorbike \"" + name() + "\" has no rigid body");
        return;
    }
    rigid->SetCenterOfMass(centerOfMass);
    // The body never rolls: the lean is the chassis's alone.
    rigid->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
    rigid->SetDrag(0.01f);
    rigid->SetAngularDrag(0.0f);
    rigid->SetMaxAngularVelocity(2.0f);
}

void Motorbike_Controller::SetupWheels() {
    wheeltransformList.clear();
    wheelcolliderList.clear();
    wheelsComponent.clear();
    for (auto [model, collider] : {std::pair{frontWheelTransform, frontWheelCollider},
                                   std::pair{rearWheelTransform, rearWheelCollider}}) {
        wheeltransformList.push_back(model);
        wheelcolliderList.push_back(collider);
        wheelsComponent.push_back(collider ? Ref<WheelEffects>(collider->GetComponent<WheelEffects>())
                                           : Ref<WheelEffects>());
    }
    wheelRest_.clear();
    for (const Ref<Transform>& model : wheeltransformList)
        wheelRest_.push_back(model ? model->localRotation() : Quaternion::identity);
}

void Motorbike_Controller::SetupGears() {
    int count = std::max(1, numberOfGears);
    gearSpeeds.assign(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) gearSpeeds[static_cast<size_t>(i)] = topSpeed * i / count;
    gearSpeeds.back() = topSpeed + 60.0f;  // the top gear never ends
    currentGear = 1;
}

void Motorbike_Controller::SetupAudio() {
    for (auto [source, clip] :
         {std::pair{engineAudioSource, engineSound}, std::pair{nitroAudioSource, nitroSound}}) {
        if (!source) continue;
        source->clip = clip;
        source->loop = true;
        source->spatialBlend = 1.0f;
        source->minDistance = 3.0f;
    }
}

void Motorbike_Controller::SetupMisc() {
    topspeedCache = speedLimit = topSpeed;
    nitroTopSpeed = topSpeed + nitroAddedSpeed;
    if (brakelightGroup) brakelightGroup->SetActive(false);
    nitroEmitters_.clear();
    if (nitroGroup) {
        nitroGroup->SetActive(true);
        for (BikeParticleEmitter* e : nitroGroup->GetComponentsInChildren<BikeParticleEmitter>(true)) {
            e->SetEmission(false);
            nitroEmitters_.push_back(e);
        }
    }
    if (controllable && BikeRaceLink::RaceManagerLive()) controllable = false;
}

// ---------------------------------------------------------------- every frame

void Motorbike_Controller::Update() {
    EngineStart();
    ShiftGears();
    WheelSpin();
    WheelAllignment();
    currentSpeed = CalculateSpeed();
}

void Motorbike_Controller::EngineStart() {
    if (!Ronce || !BikeRaceLink::EngineSoundStarted()) return;
    Ronce = false;
    if (engineAudioSource) engineAudioSource->Play();
}

void Motorbike_Controller::ShiftGears() {
    if (gearSpeeds.empty()) return;
    int top = std::max(1, static_cast<int>(gearSpeeds.size()) - 1);
    currentGear = std::clamp(currentGear, 1, top);
    bool rolling = rearWheelCollider && rearWheelCollider->rpm() > 0.0f;
    if (currentGear < top && currentSpeed >= gearSpeeds[static_cast<size_t>(currentGear)] && rolling)
        ++currentGear;
    if (currentGear > 1 && currentSpeed < gearSpeeds[static_cast<size_t>(currentGear - 1)]) --currentGear;
    EngineSound();
}

void Motorbike_Controller::EngineSound() {
    if (!engineAudioSource || gearSpeeds.empty()) return;
    size_t index = std::min(static_cast<size_t>(std::max(currentGear, 0)), gearSpeeds.size() - 1);
    float band = gearSpeeds[index] > 0.0f ? gearSpeeds[index] : 1.0f;  // a zero top speed gives zero bands
    float pitch = currentSpeed / band + 1.0f;
    engineAudioSource->pitch = Mathf::MoveTowards(engineAudioSource->pitch, pitch, 0.05f);
    float volume = std::fabs(motorInput) + 0.2f;
    engineAudioSource->volume =
        std::clamp(Mathf::MoveTowards(engineAudioSource->volume, volume, 0.05f), 0.1f, 0.6f);
}

void Motorbike_Controller::WheelSpin() {
    IDriftScorer* drift = GetComponent<IDriftScorer>();
    for (size_t i = 0; i < wheelcolliderList.size(); ++i) {
        WheelCollider* wc = wheelcolliderList[i];
        if (!wc) continue;
        // In the air the hit comes back cleared: no slip, so no skid and no drift from this wheel.
        WheelHit hit;
        wc->GetGroundHit(hit);
        bool skid =
            std::fabs(hit.forwardSlip) >= forwardSlipLimit || std::fabs(hit.sidewaysSlip) >= sidewaySlipLimit;
        if (i < wheelsComponent.size() && wheelsComponent[i]) {
            if (skid)
                wheelsComponent[i]->EmitTyreSmoke(hit);
            else
                wheelsComponent[i]->EndSkidTrail();
        }
        if (drift) drift->SetDrifting(std::fabs(hit.sidewaysSlip) >= 0.2f);
    }
}

void Motorbike_Controller::WheelAllignment() {
    // Each model takes its collider's own angle, so it turns as far as the wheel did however often
    // this runs (turning it by rpm × time both here and in the physics step spun it twice as fast).
    for (size_t i = 0; i < wheelcolliderList.size() && i < wheeltransformList.size(); ++i) {
        WheelCollider* wc = wheelcolliderList[i];
        Transform* model = wheeltransformList[i];
        if (!wc || !model) continue;
        float steer = wc == frontWheelCollider.get() ? wc->steerAngle() : 0.0f;
        Quaternion rest = i < wheelRest_.size() ? wheelRest_[i] : Quaternion::identity;
        model->SetLocalRotation(rest * Quaternion::Euler(wc->RenderSpinAngle(), steer, 0.0f));
    }
    if (!frontWheelCollider) return;
    float steer = frontWheelCollider->steerAngle();
    if (handlebars)
        handlebars->SetRotation(frontWheelCollider->transform()->rotation() *
                                Quaternion::Euler(0.0f, steer, 0.0f));
}

float Motorbike_Controller::CalculateSpeed() {
    if (!rigid) return 0.0f;
    return Mathf::Round(rigid->velocity().magnitude() * UnitsPerMetrePerSecond());
}

// ---------------------------------------------------------------- contacts and animation

void Motorbike_Controller::OnCollisionEnter(const Collision& collision) {
    BarrierContact(collision, true);
    if (collision.relativeVelocity.magnitude() < 5.0f) return;
    float volume = Mathf::Clamp01((currentSpeed - 5.0f) / 95.0f);
    for (const ContactPoint& contact : collision.contacts) {
        if (!BikeRaceLink::SoundManagerLive() || crashSounds.empty()) continue;
        const AudioClipPtr& clip =
            crashSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(crashSounds.size())))];
        BikeRaceLink::playSoundAt(clip, contact.point, volume, 1.0f);
    }
}

void Motorbike_Controller::OnCollisionStay(const Collision& collision) {
    BarrierContact(collision, false);
}

namespace {

// The horizontal direction out of the barrier at the contacts, or zero when they face up (ground).
Vector3 BarrierNormal(const Collision& collision) {
    Vector3 sum;
    for (const ContactPoint& c : collision.contacts) sum += c.normal;
    if (sum == Vector3::zero) return Vector3::zero;
    Vector3 n = sum.normalized();
    if (std::fabs(n.y) > Motorbike_Controller::kBarrierMaxNormalY) return Vector3::zero;
    n.y = 0.0f;
    return n.normalized();
}

}  // namespace

void Motorbike_Controller::BarrierContact(const Collision& collision, bool entering) {
    if (!rigid || collision.rigidbody || collision.contacts.empty()) return;
    Vector3 n = BarrierNormal(collision);
    if (n == Vector3::zero) return;
    Vector3 before = -collision.relativeVelocity;  // the bike's velocity before the step
    Vector3 v = rigid->velocity();

    // Along the barrier: the hit's friction, then the slide's.
    float away = Vector3::Dot(v, n);
    Vector3 along = v - n * away;
    along.y = 0.0f;
    float speedAlong = along.magnitude();
    float loss = kBarrierSlideDeceleration * Time::fixedDeltaTime();
    if (entering) loss += kBarrierImpactFriction * std::max(0.0f, -Vector3::Dot(before, n));
    Vector3 keptAlong = speedAlong > loss ? along * ((speedAlong - loss) / speedAlong) : Vector3::zero;
    // No climbing it either: a bike that meets a barrier on the way up (off a bank or a kerb) would
    // ride up its face and over.
    float rise = std::min(v.y, 0.0f);
    // Into it the barrier is solid (a fast body's contact can take more than a step to resolve).
    Vector3 after = keptAlong + n * std::clamp(away, 0.0f, kBarrierMaxRebound) + Vector3::up * rise;
    // And never faster than the bike came in, whatever the contact's own solve gave it.
    float cap = before.magnitude();
    if (after.magnitude() > cap) after = after.normalized() * cap;
    rigid->SetVelocity(after);

    // Turned along the barrier after a shallow hit, without the spin the hit gave.
    Vector3 forward = transform()->forward();
    forward.y = 0.0f;
    forward = forward.normalized();
    float into = -Vector3::Dot(forward, n);
    if (into <= 0.0f || into > std::sin(kBarrierAlignDegrees * Mathf::Deg2Rad)) return;
    Vector3 parallel = (forward + n * into).normalized();
    Vector3 e = transform()->eulerAngles();
    float yaw = std::atan2(parallel.x, parallel.z) * Mathf::Rad2Deg;
    rigid->SetRotation(Quaternion::Euler(e.x, yaw, e.z));
    Vector3 w = rigid->angularVelocity();
    rigid->SetAngularVelocity(Vector3(w.x, 0.0f, w.z));
}

void Motorbike_Controller::ChooseAiAnim() {
    bool moving = currentSpeed != 0.0f;
    if (MovingDirection == -1.0f && moving)
        ChangeAiAnim("BackWardAnim", 1.0f);
    else if (targetAngle.z <= -0.1f && moving)
        ChangeAiAnim("leanrightAnim", 0.3f);
    else if (targetAngle.z >= 0.1f && moving)
        ChangeAiAnim("leanleftAnim", 0.3f);
    else if (currentSpeed <= 2.0f) {
        if (BikeRaceLink::Racing()) ChangeAiAnim("OneLegControlAnim", 1.0f);
    } else if (currentSpeed >= 3.0f && currentSpeed <= 4.0f)
        ChangeAiAnim("startfromzeroAnim", 1.0f);
    else if (currentSpeed >= 5.0f)
        ChangeAiAnim("driveloopanim", 0.5f);
}

void Motorbike_Controller::ChangeAiAnim(const std::string& AnimToPlay, float SpeedAnim) {
    if (!MyANim) return;
    if (AnimToPlay != PlayingAnim) {
        MyANim->SetTrigger(AnimToPlay);
        PlayingAnim = AnimToPlay;
    }
    MyANim->SetSpeed(SpeedAnim);
}

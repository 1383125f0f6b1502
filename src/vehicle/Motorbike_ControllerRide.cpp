// Motorbike_Controller: the riding rules of every physics step.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "vehicle/BikeRaceLink.h"
#include "vehicle/Motorbike_Controller.h"

using namespace kv;

// The wheel models are aligned once a frame, in Update: they take their colliders' angles, so a
// second alignment here would change nothing.
void Motorbike_Controller::FixedUpdate() {
    // The order matters: Ride settles speedLimit before SpeedLimiter enforces it, and velocityDir
    // is taken last, so Ride and Brake judge direction by the previous step's velocity.
    Ride();
    SpeedLimiter();
    ApplyDownforce();
    LeanChassis();
    velocityDir = CalculateVelocityDirection();
}

void Motorbike_Controller::Ride() {
    // Brake, SteerHelper, Slipstream and Nitro use rigid without testing it and rely on this
    // check.
    if (!controllable || !rigid) return;
    WheelCollider* rear = rearWheelCollider;
    WheelCollider* front = frontWheelCollider;
    // Above the limit the torque is left alone here and SpeedLimiter zeroes it. In reverse the
    // brake input acts as the throttle: 0.5 with 1000 N·m gives -500.
    if (rear && currentSpeed <= speedLimit)
        rear->SetMotorTorque(reversing ? -engineTorque * brakeInput : engineTorque * motorInput);

    // Steering narrows with speed: 5/6 of the maximum at top speed.
    float t = topSpeed > 0.0f ? Mathf::Clamp01(currentSpeed / (3.0f * topSpeed)) : 1.0f;
    // With a 30 degree maximum and a top speed of 150, riding at 150 gives t = 1/3 and 25 degrees.
    // The clamp on t keeps at least half the maximum at higher speeds.
    currentSteerAngle = maxSteerAngle * (1.0f - 0.5f * t);
    if (front)
        front->SetSteerAngle(std::clamp(steerInput * currentSteerAngle, -maxSteerAngle, maxSteerAngle));

    // Must follow the motor torque above, because braking overrides it with zero. It still sees
    // the previous step's reversing flag.
    Brake();
    SteerHelper();
    Traction();

    // Holding the brake once forward motion has gone turns it into reverse; releasing it, or
    // rolling forwards again, ends that.
    if (brakeInput > 0.0f && velocityDir.z <= 0.01f) {
        reversing = true;
        speedLimit = 10.0f;
    } else {
        reversing = false;
        // Nitro changes topSpeed later in the step, so its new value reaches the limit one step
        // later.
        speedLimit = topSpeed;
    }
    if (currentSpeed < speedLimit && motorInput > 0.0f) rigid->AddForce(transform()->forward() * boost);

    if (IsAi) {
        ChooseAiAnim();
    } else {
        // A quarter of the speed in degrees: 60 allows 15, and the 28 degree ceiling is reached at
        // 112.
        maxLeanAngle = std::clamp(currentSpeed / 4.0f, 1.0f, 28.0f);
        // Between -1 and 1 m/s the last direction is kept, so it does not flicker around
        // standstill.
        if (velocityDir.z >= 1.0f) MovingDirection = 1.0f;
        if (velocityDir.z <= -1.0f) MovingDirection = -1.0f;
    }
    if (enableSlipstream) Slipstream();
    if (enableNitro) Nitro();
}

void Motorbike_Controller::Brake() {
    WheelCollider* rear = rearWheelCollider;
    WheelCollider* front = frontWheelCollider;
    bool braking = !reversing && brakeInput > 0.0f;
    if (braking) {
        // The push does not depend on how hard the brake is applied.
        rigid->AddForce(-transform()->forward() * brakeForce);
        if (rear) {
            rear->SetBrakeTorque(brakeInput * brakeTorque);
            rear->SetMotorTorque(0.0f);
        }
    } else {
        if (rear) rear->SetBrakeTorque(0.0f);
        if (front) front->SetBrakeTorque(0.0f);
    }
    // Coasting drag is a fixed 250 N against the travel; the 1 m/s floor keeps it from rocking a
    // nearly still bike back and forth.
    if (motorInput == 0.0f && brakeInput == 0.0f && rigid->velocity().magnitude() > 1.0f)
        rigid->AddForce(transform()->forward() * (velocityDir.z >= 0.01f ? -250.0f : 250.0f));
    // Lit while the bike brakes (a throttle never goes below zero, so "while it is negative" would
    // never light them).
    if (brakelightGroup) brakelightGroup->SetActive(braking);
}

void Motorbike_Controller::SpeedLimiter() {
    // currentSpeed is rounded, so 150.4 counts as 150 and passes a limit of 150.
    if (!rigid || currentSpeed <= speedLimit) return;
    Vector3 v = rigid->velocity();
    float speed = v.magnitude();
    // A body almost at rest has no usable direction; zero avoids dividing by nothing.
    Vector3 dir = speed < 0.00001f ? Vector3::zero : v / speed;
    // currentSpeed is the last frame's: a body slowed since then (a crash) is never sped up again.
    rigid->SetVelocity(dir * std::min(speed, speedLimit / UnitsPerMetrePerSecond()));
    if (rearWheelCollider) rearWheelCollider->SetMotorTorque(0.0f);
}

void Motorbike_Controller::SteerHelper() {
    WheelHit hit;
    for (WheelCollider* wc : {frontWheelCollider.get(), rearWheelCollider.get()}) {
        if (!wc) return;
        wc->GetGroundHit(hit);
        if (hit.normal == Vector3::zero) return;  // in the air: no assist, heading not taken
    }
    float heading = transform()->eulerAngles().y;
    // With a helper of 0.5, a heading going from 90 to 92 turns the velocity by 1 degree. The 10
    // degree gate skips the wrap from 359 to 1 and large jumps, such as a turn made in the air.
    if (std::fabs(currentRotation - heading) < 10.0f) {
        float turn = (heading - currentRotation) * steerHelper;
        rigid->SetVelocity(Quaternion::AngleAxis(turn, Vector3::up) * rigid->velocity());
    }
    currentRotation = heading;
}

void Motorbike_Controller::Traction() {
    WheelCollider* rear = rearWheelCollider;
    if (!rear) return;
    WheelFrictionCurve c = rear->sidewaysFriction();
    // Set outright, not added to the old stiffness, so repeating it each step does not build up.
    c.stiffness = traction + 1.0f;
    rear->SetSidewaysFriction(c);
}

void Motorbike_Controller::ApplyDownforce() {
    if (!rigid) return;
    // Pushes along the bike's own down axis, in the air too: 100 N per m/s at 20 m/s is 2000 N.
    rigid->AddForce(-transform()->up() * (downforce * rigid->velocity().magnitude()));
}

void Motorbike_Controller::LeanChassis() {
    if (!chassis || !rigid || BikeRaceLink::ReplayPlaying() || BikeRaceLink::GhostReplaying(*gameObject()))
        return;
    float forward = transform()->InverseTransformDirection(rigid->velocity()).z;
    float d = forward > 0.0f ? -1.0f : 1.0f;
    float yawRate = transform()->InverseTransformDirection(rigid->angularVelocity()).y;  // rad/s
    float target = d * yawRate * leanAmount;
    // A 0.02 s step closes 5% of the gap at a damping of 2.5; the clamp stops a long step
    // overshooting.
    lean = Mathf::Lerp(lean, target, Mathf::Clamp01(leanDamping * Time::deltaTime()));
    lean = std::clamp(lean, -maxLeanAngle, maxLeanAngle);
    Quaternion q = Quaternion::Euler(0.0f, chassis->localEulerAngles().y, lean);
    chassis->SetLocalRotation(q);
    // The z read by ChooseAiAnim is a quaternion component, not degrees: its 0.1 threshold is
    // about 11.5 degrees of lean when the chassis has no yaw of its own.
    targetAngle = chassis->localRotation();
    Vector3 e = transform()->eulerAngles();
    transform()->SetRotation(Quaternion::Euler(e.x, e.y, 0.0f));
    // Scaled afresh from the unscaled centerOfMass, so the scale never compounds.
    rigid->SetCenterOfMass(Vector3::Scale(centerOfMass, transform()->localScale()));
}

Vector3 Motorbike_Controller::CalculateVelocityDirection() {
    if (!rigid) return Vector3::zero;
    return transform()->InverseTransformDirection(rigid->velocity());
}

void Motorbike_Controller::Slipstream() {
    Vector3 origin = transform()->position() + Vector3::up * slipstreamRayHeight;
    RaycastHit hit;
    // Just the nearest hit counts, so an object between the bikes blocks the slipstream.
    if (!Physics::Raycast(origin, transform()->forward(), hit, slipstreamRayLength)) return;
    GameObject* other = hit.collider->gameObject();
    Transform* root = hit.transform()->root();
    if (root == transform()->root()) return;  // our own body is never a racer ahead
    if (other->layer == Physics::NameToLayer("IgnoreCollision") ||
        !BikeRaceLink::IsRacer(*root->gameObject()))
        return;
    if (currentSpeed > 40.0f && motorInput > 0.0f)
        rigid->AddForce(transform()->forward() * slipstreamStrength, ForceMode::Acceleration);
}

void Motorbike_Controller::Nitro() {
    float dt = Time::deltaTime();
    bool burning = usingNitro && nitroCapacity > 0.0f && motorInput > 0.0f;
    if (burning) {
        topSpeed = nitroTopSpeed;
        // At 0.25 per second a full tank burns for 4 s; refilling at 0.1 takes 10 s.
        nitroCapacity = std::max(0.0f, nitroCapacity - nitroDepletionRate * dt);
        rigid->AddForce(transform()->forward() * nitroStrength, ForceMode::Acceleration);
        NitroHud(true);
        if (nitroAudioSource) {
            if (!nitroAudioSource->isPlaying()) nitroAudioSource->Play();
            nitroAudioSource->volume = Mathf::Lerp(nitroAudioSource->volume, 1.0f, 2.0f * dt);
            nitroAudioSource->pitch = Mathf::Lerp(nitroAudioSource->pitch, 1.5f, 2.0f * dt);
        }
        for (BikeParticleEmitter* e : nitroEmitters_)
            if (e) e->Emit(1);
        return;
    }
    if (nitroAudioSource) {
        nitroAudioSource->volume = Mathf::Lerp(nitroAudioSource->volume, 0.0f, 2.0f * dt);
        nitroAudioSource->pitch = Mathf::Lerp(nitroAudioSource->pitch, 1.0f, 2.0f * dt);
    }
    // While enableNitro is set, this replaces whatever else was written to topSpeed whenever nitro
    // is not burning.
    topSpeed = topspeedCache;
    // Holding the nitro input blocks refilling, so an empty tank cannot stutter between burning
    // and regaining a sliver.
    if (!usingNitro && nitroRegenerationRate > 0.0f)
        nitroCapacity = std::min(1.0f, nitroCapacity + nitroRegenerationRate * dt);
    NitroHud(false);
}

void Motorbike_Controller::NitroHud(bool burning) {
    if (IsAi) return;
    bool effectsAllowed = !BikeRaceLink::ReplayPlaying() && !BikeRaceLink::GhostReplaying(*gameObject());
    auto set = [](float blur, bool streaks) {
        if (BikeRaceLink::setMotionBlur) BikeRaceLink::setMotionBlur(blur);
        if (BikeRaceLink::showAirStreaks) BikeRaceLink::showAirStreaks(streaks);
    };
    if (burning) {
        // During a replay or ghost run the last blur and streaks stay as they were, since nothing
        // is set here.
        if (effectsAllowed) set(0.5f, true);
    } else if (currentSpeed >= 100.0f) {
        if (effectsAllowed) set(0.2f, true);
    } else if (currentSpeed >= 70.0f) {
        set(0.1f, false);
    } else {
        set(0.0f, false);
    }
}

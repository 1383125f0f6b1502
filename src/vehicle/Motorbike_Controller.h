#pragma once
// Drives every bike, the player's and the computer riders': a rigid body and two wheel colliders (the
// front one steers, the rear one drives and brakes) plus the game's own riding rules on top: a push
// below the speed limit, a strong braking push, a coasting drag, a hard limiter, slow reversing, gears
// by speed band, steering that narrows with speed, a heading assist, a visual lean of the chassis,
// downforce, slipstream behind other racers and a nitro tank. Inputs (motorInput, brakeInput,
// steerInput, usingNitro) come from the player's controls or the computer rider.
//
// The race around the bike is reached through BikeRaceLink; the rider's animator, the engine and
// nitro sources and the nitro flames through RiderAnimator, BikeAudioSource and BikeParticleEmitter.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/BikeAudioSource.h"
#include "vehicle/BikeParticleEmitter.h"
#include "vehicle/RiderAnimator.h"
#include "vehicle/WheelEffects.h"

enum class SpeedUnit { MPH = 0, KPH = 1 };

class Motorbike_Controller : public kv::Behaviour {
public:
    static constexpr float kMetresPerSecondToMph = 2.237f;
    static constexpr float kMetresPerSecondToKph = 3.6f;

    SpeedUnit _speedUnit = SpeedUnit::MPH;  // unit of every speed below

    kv::Ref<kv::Transform> frontWheelTransform, rearWheelTransform;  // visual wheels
    kv::Ref<kv::WheelCollider> frontWheelCollider, rearWheelCollider;
    // Filled at start, front then rear.
    std::vector<kv::Ref<kv::Transform>> wheeltransformList;
    std::vector<kv::Ref<kv::WheelCollider>> wheelcolliderList;
    std::vector<kv::Ref<WheelEffects>> wheelsComponent;

    float forwardSlipLimit = 0.4f;   // skid effects above this forward slip
    float sidewaySlipLimit = 0.35f;  // skid effects above this sideways slip
    float engineTorque = 1000.0f;    // N·m on the rear wheel at full throttle
    float brakeTorque = 1000.0f;     // N·m on the rear wheel at full brake
    float maxSteerAngle = 30.0f;     // degrees
    float topSpeed = 150.0f;         // bike's unit; raised while nitro burns
    float boost = 2000.0f;           // N forwards below the limit with the throttle open
    float brakeForce = 8000.0f;      // N backwards while braking
    float currentSpeed = 0.0f;       // bike's unit, a whole number
    float currentSteerAngle = 0.0f;  // degrees available at the current speed

    kv::Ref<RiderAnimator> MyANim;
    int numberOfGears = 6;
    int currentGear = 1;
    std::vector<float> gearSpeeds;  // speed at which each gear starts

    kv::Ref<kv::Rigidbody> rigid;
    kv::Vector3 centerOfMass;    // local, metres before scaling
    float downforce = 100.0f;    // N per m/s
    float leanAmount = 60.0f;    // degrees of lean per rad/s of yaw
    float maxLeanAngle = 40.0f;  // degrees; follows the speed on the player's bike
    float leanDamping = 2.5f;    // 1/s
    float steerHelper = 0.5f;    // share of each heading change the velocity follows
    float traction = 0.5f;       // rear sideways stiffness − 1
    float lean = 0.0f;           // degrees

    kv::Ref<BikeAudioSource> engineAudioSource, nitroAudioSource;
    kv::AudioClipPtr engineSound, nitroSound;
    std::vector<kv::AudioClipPtr> crashSounds;

    bool IsAi = true;
    bool controllable = true;  // cleared at start when a race manager is live; set at the race start
    bool reversing = false;
    bool enableSlipstream = false;
    bool enableNitro = false;
    bool usingNitro = false;
    float MovingDirection = 0.0f;  // +1 forwards, -1 backwards (player's bike)

    kv::Ref<kv::Transform> chassis;  // the visual body that leans
    kv::Ref<kv::Transform> handlebars;
    kv::Ref<kv::GameObject> brakelightGroup;

    float speedLimit = 150.0f;           // bike's unit
    kv::Vector3 velocityDir;             // m/s in the bike's frame, z forward
    float currentRotation = 0.0f;        // heading at the previous step, degrees
    float topspeedCache = 150.0f;        // bike's unit: top speed without nitro
    float slipstreamRayHeight = 0.0f;    // metres above the bike's position
    float slipstreamRayLength = 20.0f;   // metres
    float slipstreamStrength = 2.5f;     // m/s²
    float nitroStrength = 5.0f;          // m/s²
    float nitroRegenerationRate = 0.1f;  // tank per second
    float nitroDepletionRate = 0.25f;    // tank per second
    float nitroCapacity = 0.0f;          // 0..1
    float nitroAddedSpeed = 20.0f;       // bike's unit
    float nitroTopSpeed = 170.0f;        // bike's unit
    kv::Ref<kv::GameObject> nitroGroup;

    float motorInput = 0.0f;  // 0..1
    float brakeInput = 0.0f;  // 0..1
    float steerInput = 0.0f;  // -1..1 (tilt steering may go beyond)

    bool Ronce = true;  // engine sound not started yet
    std::string PlayingAnim;
    kv::Quaternion targetAngle = kv::Quaternion::identity;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const kv::Collision& collision) override;
    void OnCollisionStay(const kv::Collision& collision) override;

    // Start-up.
    void SetupRigidbody();
    void SetupWheels();
    void SetupGears();
    void SetupAudio();
    void SetupMisc();
    // Every frame.
    void ShiftGears();
    void EngineSound();
    void WheelSpin();
    void WheelAllignment();
    float CalculateSpeed();
    // Every physics step.
    void Ride();
    void Brake();
    void SpeedLimiter();
    void SteerHelper();
    void Traction();
    void ApplyDownforce();
    void LeanChassis();
    kv::Vector3 CalculateVelocityDirection();
    void Slipstream();
    void Nitro();
    // The computer rider's animation: fires `AnimToPlay` when it is not the one playing, and sets the
    // animator's speed.
    void ChangeAiAnim(const std::string& AnimToPlay, float SpeedAnim);

    // metres per second in the bike's unit.
    float UnitsPerMetrePerSecond() const;

    // Barriers (static geometry met side-on by the body) take speed, never give it: the impact takes
    // kBarrierImpactFriction of the speed into the barrier from the speed along it, sliding along it
    // scrubs kBarrierSlideDeceleration, the bike never rebounds faster than kBarrierMaxRebound nor
    // rises along it, and a bike that meets it at a shallow angle is
    // turned along it instead of being spun off across the road.
    static constexpr float kBarrierImpactFriction = 1.0f;     // share of the approach speed
    static constexpr float kBarrierSlideDeceleration = 4.9f;  // m/s² while sliding along (0.5 g)
    static constexpr float kBarrierMaxRebound = 0.5f;         // m/s away from the barrier
    static constexpr float kBarrierMaxNormalY = 0.6f;         // steeper contact normals are ground
    static constexpr float kBarrierAlignDegrees = 45.0f;      // shallower hits turn the bike along it
    void BarrierContact(const kv::Collision& collision, bool entering);

private:
    void EngineStart();
    void ChooseAiAnim();
    void NitroHud(bool burning);
    std::vector<kv::Ref<BikeParticleEmitter>> nitroEmitters_;
    std::vector<kv::Quaternion> wheelRest_;  // the wheel models' own rotations, before spin and steer
};

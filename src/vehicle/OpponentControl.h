#pragma once
// Rides a bike for the computer: follows the racing line through the racer record's target point,
// slows for bends and in brake zones, wanders a little so riders do not move in lock-step, looks
// ahead with seven ray sensors, steers around other racers and tries to overtake the one in front,
// reverses and then respawns when stuck, and fires nitro at nitro triggers. Its character comes from
// a difficulty level. The player's bike gets one when the race hands it to the computer.
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "state/AiDifficulty.h"
#include "vehicle/IRacerProgress.h"
#include "vehicle/Motorbike_Controller.h"

class OpponentControl : public kv::Behaviour {
public:
    enum class AiState { FollowingPath = 0, Overtaking = 1 };

    // Figures of the rules.
    static constexpr float kSensorStartDelay = 1.0f;  // seconds after start
    static constexpr float kSensorInterval = 0.1f;    // seconds between sensor sweeps
    static constexpr float kDiagonalSensorDegrees = 30.0f;
    static constexpr float kSideSensorDegrees = 90.0f;
    static constexpr float kAvoidanceShare = 0.5f;  // of avoidanceSensitivity per sensor hit
    static constexpr float kStuckSpeed = 3.0f;      // at or below it the rider counts as stuck
    static constexpr float kReverseAfter = 3.0f;    // seconds stuck before reversing
    static constexpr float kReverseFor = 3.0f;      // seconds of reversing
    static constexpr float kNitroSeconds = 5.0f;    // nitro burst at a nitro trigger
    static constexpr float kFinishedPlayerTopSpeed = 80.0f;
    static constexpr float kOvertakeBehindDistance = 5.0f;   // metres: a racer left behind ends it
    static constexpr float kOvertakeGiveUpDistance = 20.0f;  // metres
    static constexpr float kRespawnIgnoreCollisionSeconds = 3.0f;

    AiDifficulty difficulty = AiDifficulty::Meduim;
    AiState aiState = AiState::FollowingPath;
    kv::Ref<kv::Component> stats;  // the racer record (an IRacerProgress)
    kv::Ref<Motorbike_Controller> bike_controller;

    float accelerationSensitivity = 1.0f;
    float accelerationWander = 0.1f;
    float accelerationFluctationRate = 0.5f;
    float brakeSensitivity = 1.0f;
    float steerSensitivity = 0.01f;  // steering per degree of heading error
    float avoidanceSensitivity = 0.1f;
    float maxWanderDistance = 3.0f;  // metres
    float wanderRate = 0.1f;
    float cautionSpeed = 0.3f;      // share of the top speed kept in the tightest bend
    float overtakeStrength = 1.5f;  // metres sideways while overtaking
    float nitroProbability = 0.5f;
    float cautionAngle = 45.0f;    // degrees
    float cautionAmount = 30.0f;   // degrees of caution per rad/s of spin
    float maxOvertakeTime = 5.0f;  // seconds
    bool randomBehaviour = true;
    float forwardDistance = 18.0f;        // metres
    float forwardLateralDistance = 1.5f;  // metres
    float sidewayDistance = 2.5f;         // metres
    float angleDistance = 8.0f;           // metres
    float sensorHeight = 0.7f;            // metres above the bike's position (on the ground): hull height
    float respawnTime = 10.0f;            // seconds stuck before respawning

    kv::Ref<kv::Transform> target;
    kv::Ref<kv::GameObject> overtakeTarget;
    kv::Vector3 offsetTargetPos;
    float avoidanceSteer = 0.0f;
    float avoidOffset = 0.0f;
    float randomValue = 0.0f;
    float requiredSpeed = 0.0f;
    float throttle = 0.0f;
    float stuckTimer = 0.0f;    // seconds
    float reverseTimer = 0.0f;  // seconds
    float topSpeed = 0.0f;
    float currentSpeed = 0.0f;
    float brakeSpeed = 100.0f;
    float overtakeCounter = 0.0f;  // seconds
    bool overtakeNow = false;
    bool reverse = false;
    bool somethingFront = false;
    bool somethingLeft = false;
    bool somethingRight = false;
    bool brakezone = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const kv::Collision& collision) override;
    void OnTriggerEnter(kv::Collider* other) override;
    void OnTriggerStay(kv::Collider* other) override;
    void OnTriggerExit(kv::Collider* other) override;

    void SetDifficulty(AiDifficulty _difficulty);
    void RandomizeAIBehaviour();
    void FeedInput(float motor, float brake, float steer);
    void NavigateAI();
    void Sensors();
    void CheckIfStuck();
    void AttemptOvertake();
    void Reverse();
    void UseNitro(float time);
    void EndOvertake();
    void RespawnRacer();

    IRacerProgress* Record() const;
    bool IsPlayersBike() const;

private:
    void SpeedTargets();
    void DifficultyFromCatalogue();
    void KeepOutOfCollisions();
    void EnterBrakeZone(kv::Collider* other);
    bool SensorHit(const kv::Vector3& origin, const kv::Vector3& direction, float length,
                   kv::GameObject** racer) const;
    kv::Routine OvertakeRoutine();
    kv::Routine ReverseRoutine();
    kv::Routine NitroRoutine(float time);
};

#include "vehicle/OpponentControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Noise.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "state/GarageTables.h"
#include "vehicle/RiderRaceLink.h"

using kv::Mathf;
using kv::Vector3;

namespace {

constexpr float kRandomValueRange = 100.0f;
constexpr float kMinWanderRate = 0.01f, kMaxWanderRate = 0.25f;
constexpr float kMinFluctuationRate = 0.1f, kMaxFluctuationRate = 1.0f;
constexpr const char* kPlayerTag = "Player";
constexpr float kMinAimDistance = 0.01f;  // metres

// One row of the difficulty table. Draws are uniform with both ends included.
struct DifficultyRow {
    float topSpeed;
    float accelerationSensitivity;
    float wanderMin, wanderMax;
    float brakeSensitivity;
    float cautionSpeed;
    float nitroMin, nitroMax;
};

// Indexed by AiDifficulty; Custom's row is never read. Hard's nitro range really ends at 8.0, so most
// Hard riders fire at every nitro trigger.
constexpr DifficultyRow kDifficultyTable[] = {
    {0, 0, 0, 0, 0, 0, 0, 0},                           // Custom
    {110, 0.3f, 0.3f, 0.45f, 0.3f, 0.6f, 0.0f, 0.7f},   // Easy
    {130, 0.5f, 0.2f, 0.35f, 0.3f, 0.7f, 0.0f, 0.25f},  // EasyMedium
    {140, 0.7f, 0, 0, 0.7f, 0.6f, 0.25f, 0.75f},        // Meduim
    {140, 0.8f, 0, 0, 0.8f, 0.75f, 0.3f, 8.0f},         // Hard
    {154, 0.9f, 0, 0, 0.9f, 0.7f, 0.4f, 0.85f},         // veryHard1
    {160, 0.9f, 0, 0, 0.9f, 0.8f, 0.5f, 0.8f},          // extremHard2
    {170, 1.0f, 0, 0, 1.0f, 0.9f, 0.6f, 1.0f},          // TooHard3
};

}  // namespace

// ---------------------------------------------------------------- lifecycle

void OpponentControl::Awake() {
    for (const auto& c : gameObject()->components())
        if (dynamic_cast<IRacerProgress*>(c.get())) stats = c.get();
    bike_controller = GetComponent<Motorbike_Controller>();
    randomValue = kv::Random::Range(0.0f, kRandomValueRange);
}

void OpponentControl::Start() {
    DifficultyFromCatalogue();
    RandomizeAIBehaviour();
    InvokeRepeating(&OpponentControl::Sensors, kSensorStartDelay, kSensorInterval);
}

// Every career theme rides at the stadium level's difficulty of the same number; without that entry
// the difficulty given at spawn stays.
void OpponentControl::DifficultyFromCatalogue() {
    auto lists = GarageTables::Last();
    int index = RiderRaceLink::CurrentLevel() - 1;
    if (!lists || index < 0 || index >= static_cast<int>(lists->menuTracks.size())) return;
    difficulty = lists->menuTracks[static_cast<size_t>(index)].aiDifficulty;
    SetDifficulty(difficulty);
}

void OpponentControl::Update() {
    CheckIfStuck();
}

void OpponentControl::FixedUpdate() {
    SpeedTargets();
}

IRacerProgress* OpponentControl::Record() const {
    return dynamic_cast<IRacerProgress*>(stats.get());
}

bool OpponentControl::IsPlayersBike() const {
    return gameObject()->CompareTag(kPlayerTag);
}

// ---------------------------------------------------------------- difficulty

void OpponentControl::SetDifficulty(AiDifficulty _difficulty) {
    if (_difficulty == AiDifficulty::Custom) return;
    difficulty = _difficulty;
    int level = static_cast<int>(_difficulty);
    if (level < 1 || level >= kAiDifficultyCount) return;
    const DifficultyRow& row = kDifficultyTable[level];
    topSpeed = row.topSpeed;
    if (bike_controller) bike_controller->topSpeed = row.topSpeed;
    accelerationSensitivity = row.accelerationSensitivity;
    accelerationWander = row.wanderMax > 0.0f ? kv::Random::Range(row.wanderMin, row.wanderMax) : 0.0f;
    brakeSensitivity = row.brakeSensitivity;
    cautionSpeed = row.cautionSpeed;
    nitroProbability = kv::Random::Range(row.nitroMin, row.nitroMax);
}

void OpponentControl::RandomizeAIBehaviour() {
    if (!randomBehaviour) return;
    wanderRate = kv::Random::Range(kMinWanderRate, kMaxWanderRate);
    accelerationFluctationRate = kv::Random::Range(kMinFluctuationRate, kMaxFluctuationRate);
}

// ---------------------------------------------------------------- riding

// A finished opponent stops; a knocked-out one rides on at the brake-zone speed (out of everyone's
// way, see KeepOutOfCollisions); the player's finished bike cruises at a parade speed.
void OpponentControl::SpeedTargets() {
    IRacerProgress* record = Record();
    Motorbike_Controller* bike = bike_controller;
    if (!record || !bike) return;
    bool player = IsPlayersBike();
    if (record->FinishedRace() && !player) {
        topSpeed = 0.0f;
        return;
    }
    currentSpeed = bike->currentSpeed;
    if (player && record->FinishedRace())
        topSpeed = kFinishedPlayerTopSpeed;
    else if (brakezone || record->KnockedOut())
        topSpeed = brakeSpeed;
    else
        topSpeed = bike->topSpeed;
    NavigateAI();
}

void OpponentControl::NavigateAI() {
    IRacerProgress* record = Record();
    Motorbike_Controller* bike = bike_controller;
    target = record ? record->RouteTarget() : nullptr;
    if (!target || !bike) {
        FeedInput(0.0f, 0.0f, 0.0f);  // no line to follow: roll to a stop
        return;
    }
    kv::Transform* self = transform();
    float approaching = Vector3::Angle(self->forward(), target->forward());
    float spinning = bike->rigid ? bike->rigid->angularVelocity().magnitude() * cautionAmount : 0.0f;
    float caution =
        cautionAngle != 0.0f ? Mathf::Clamp01(std::max(spinning, approaching) / cautionAngle) : 0.0f;
    requiredSpeed = topSpeed + caution * (topSpeed * cautionSpeed - topSpeed);

    float time = kv::Time::time();
    float offset = aiState == AiState::Overtaking
                       ? avoidOffset
                       : maxWanderDistance * (2.0f * kv::PerlinNoise(time * wanderRate, randomValue) - 1.0f);
    offsetTargetPos = target->position() + target->right() * offset;

    float sensitivity = requiredSpeed < currentSpeed ? brakeSensitivity : accelerationSensitivity;
    throttle = Mathf::Clamp((requiredSpeed - currentSpeed) * sensitivity, -1.0f, 1.0f);
    throttle *= (1.0f - accelerationWander) +
                kv::PerlinNoise(time * accelerationFluctationRate, randomValue) * accelerationWander;

    // An aim point on the bike itself (a route of no length) has no direction: ride straight on.
    Vector3 local = self->InverseTransformPoint(offsetTargetPos);
    bool onTheBike = local.x * local.x + local.z * local.z < kMinAimDistance * kMinAimDistance;
    float heading = onTheBike ? 0.0f : Mathf::Atan2(local.x, local.z) * Mathf::Rad2Deg;
    float steer = Mathf::Clamp(heading * steerSensitivity, -1.0f, 1.0f);
    if (currentSpeed < 0.0f) steer = -steer;
    FeedInput(throttle, throttle, steer);
}

// A negative throttle brakes. The avoidance term is added here and again on the bike, as tuned.
void OpponentControl::FeedInput(float motor, float brake, float steer) {
    Motorbike_Controller* bike = bike_controller;
    if (!bike) return;
    float motorOut = Mathf::Clamp01(motor), brakeOut = Mathf::Clamp01(-brake);
    if (reverse) {
        motorOut = 0.0f;
        brakeOut = 1.0f;
        steer = -steer;
    }
    float steering = steer + avoidanceSteer;
    bike->motorInput = motorOut;
    bike->brakeInput = brakeOut;
    bike->steerInput = steering + avoidanceSteer;
}

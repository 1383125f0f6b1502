// The computer rider's senses and routines: the ray sensors, overtaking, stuck detection with
// reverse and respawn, nitro, and the reactions to contacts and track triggers.
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "vehicle/BrakeZone.h"
#include "vehicle/OpponentControl.h"
#include "vehicle/RiderRaceLink.h"

using kv::Mathf;
using kv::Quaternion;
using kv::Vector3;

namespace {

// Measured from the bike's forward axis. Ahead() wants less than this and the overtake routine
// more, so a racer exactly abeam is neither ahead nor behind.
constexpr float kBehindDegrees = 90.0f;
constexpr const char* kNitroTriggerTag = "NitroTrigger";
constexpr const char* kIgnoreCollisionLayer = "IgnoreCollision";

// Colliders may sit on child objects while the racer record is looked for on the top one, so hits
// are compared by hierarchy root.
kv::GameObject* RootOf(kv::Component* c) {
    if (!c || !c->transform()) return nullptr;
    return c->transform()->root()->gameObject();
}

bool CarriesRecord(const kv::GameObject* go) {
    return go && go->GetComponent<IRacerProgress>() != nullptr;
}

// At zero distance there is no direction to measure, so that case counts as ahead.
bool Ahead(const kv::Transform& self, const Vector3& other) {
    Vector3 to = other - self.position();
    return to.sqrMagnitude() == 0.0f || Vector3::Angle(self.forward(), to) < kBehindDegrees;
}

}  // namespace

// ---------------------------------------------------------------- sensors

// One ray; on a hit, *racer is the racer it met (null for scenery or a racer out of the race).
bool OpponentControl::SensorHit(const Vector3& origin, const Vector3& direction, float length,
                                kv::GameObject** racer) const {
    kv::RaycastHit hit;
    *racer = nullptr;
    if (!kv::Physics::Raycast(origin, direction, hit, length)) return false;
    kv::GameObject* hitObject = hit.collider ? hit.collider->gameObject() : nullptr;
    int ignoreLayer = kv::Physics::NameToLayer(kIgnoreCollisionLayer);
    kv::GameObject* root = RootOf(hit.collider);
    // A hit on the ignore-collision layer still returns true and so still counts as an obstacle;
    // it just never becomes an overtake target or a reason to steer away.
    if (hitObject && hitObject->layer != ignoreLayer && CarriesRecord(root)) *racer = root;
    return true;
}

void OpponentControl::Sensors() {
    if (!isActiveAndEnabled()) return;
    // Each sweep starts from nothing, so a steer or flag lasts only as long as its ray keeps
    // hitting.
    avoidanceSteer = 0.0f;
    somethingFront = somethingLeft = somethingRight = false;
    KeepOutOfCollisions();

    kv::Transform* self = transform();
    Vector3 up = self->up(), forward = self->forward(), right = self->right();
    Vector3 origin = self->position() + up * sensorHeight;
    kv::GameObject* racer = nullptr;

    if (SensorHit(origin, forward, forwardDistance, &racer)) {
        somethingFront = true;
        if (racer) {
            // Updated during a running pass too; the routine reads the target anew each frame and
            // so switches to the racer now in front.
            overtakeTarget = racer;
            if (aiState != AiState::Overtaking && !somethingLeft && !somethingRight) AttemptOvertake();
        }
    }
    // Two rays parallel to the centre one, 1.5 m to either side, widen the front check to a 3 m
    // lane. They only raise the flag; the racer they meet is not used.
    for (float side : {1.0f, -1.0f})
        if (SensorHit(origin + right * (side * forwardLateralDistance), forward, forwardDistance, &racer))
            somethingFront = true;

    // Diagonal then side sensors; the last racer seen decides the avoidance.
    struct Probe {
        float degrees, length;
    };
    for (Probe p :
         {Probe{kDiagonalSensorDegrees, angleDistance}, Probe{-kDiagonalSensorDegrees, angleDistance},
          Probe{kSideSensorDegrees, sidewayDistance}, Probe{-kSideSensorDegrees, sidewayDistance}}) {
        Vector3 dir = Quaternion::AngleAxis(p.degrees, up) * forward;
        if (!SensorHit(origin, dir, p.length, &racer)) continue;
        bool onRight = p.degrees > 0.0f;
        (onRight ? somethingRight : somethingLeft) = true;
        // A racer on the right gives -0.5 * 0.1 = -0.05, one on the left +0.05. Scenery sets the
        // side flag but leaves the steer alone. The left side ray comes last, so it wins when
        // racers ride on both sides.
        if (racer) avoidanceSteer = (onRight ? -kAvoidanceShare : kAvoidanceShare) * avoidanceSensitivity;
    }
}

// A knocked-out opponent rides on as scenery: it stays out of collisions, also after a respawn has
// put it back on the "Default" layer.
void OpponentControl::KeepOutOfCollisions() {
    IRacerProgress* record = Record();
    if (!record || !record->KnockedOut() || IsPlayersBike()) return;
    int ignoreLayer = kv::Physics::NameToLayer(kIgnoreCollisionLayer);
    // A negative index means the layer name is not known, and it must not be written to an object.
    if (ignoreLayer < 0) return;
    for (kv::Transform* t : gameObject()->GetComponentsInChildren<kv::Transform>(true))
        if (t != transform()) t->gameObject()->layer = ignoreLayer;
}

// ---------------------------------------------------------------- overtaking

void OpponentControl::AttemptOvertake() {
    // Does not check for a running pass. Sensors and OnCollisionEnter test aiState first, since
    // two routines at once would both advance overtakeCounter.
    StartCoroutine(OvertakeRoutine());
}

// Resets only the state and the clock. The loop itself stops on overtakeNow, which the routine
// clears before calling this.
void OpponentControl::EndOvertake() {
    aiState = AiState::FollowingPath;
    overtakeCounter = 0.0f;
}

// Takes one step per frame until time runs out, the racer is left behind or the gap grows too
// wide. Without a target only the clock can end it.
kv::Routine OpponentControl::OvertakeRoutine() {
    aiState = AiState::Overtaking;
    overtakeNow = true;
    while (overtakeNow) {
        overtakeCounter += kv::Time::deltaTime();
        kv::GameObject* other = overtakeTarget;
        if (overtakeCounter > maxOvertakeTime) {
            overtakeNow = false;
            EndOvertake();
        } else if (other) {
            Vector3 local = transform()->InverseTransformPoint(other->transform()->position());
            // The angle has the sign of local.x, so the offset points away from the racer: at x =
            // 2, z = 10 it is about 0.2 rad and the offset is -1.5. A racer dead ahead gives 0 and
            // is treated as being on the right.
            avoidOffset = Mathf::Atan2(local.x, local.z) >= 0.0f ? -overtakeStrength : overtakeStrength;
        }
        if (overtakeNow && other) {
            Vector3 to = other->transform()->position() - transform()->position();
            float distance = to.magnitude();
            bool behind = Vector3::Angle(transform()->forward(), to) > kBehindDegrees;
            // A racer 4 m behind keeps the pass going and one 6 m behind completes it; beyond 20 m
            // in any direction the pass is given up.
            if ((behind && distance > kOvertakeBehindDistance) || distance > kOvertakeGiveUpDistance) {
                overtakeNow = false;
                EndOvertake();
            }
        }
        if (overtakeNow) co_await kv::NextFrame{};
    }
}

// ---------------------------------------------------------------- stuck, reverse, respawn

// Knocked-out riders ride on, so they too get unstuck. One reverse per stuck spell: when the timer
// passes the reverse mark; the respawn follows if that did not free the bike.
void OpponentControl::CheckIfStuck() {
    IRacerProgress* record = Record();
    // Outside the running race the timer is left as it is, neither counted nor cleared.
    if (!RiderRaceLink::RaceStarted() || !record || record->FinishedRace()) return;
    if (currentSpeed > kStuckSpeed) {
        stuckTimer = 0.0f;
        return;
    }
    float before = stuckTimer;
    stuckTimer += kv::Time::deltaTime();
    // Comparing the time before and after this frame makes the test true in one frame per spell,
    // such as 2.99 to 3.01. If nothing is in front in that frame, the spell goes on without a
    // reverse.
    if (before < kReverseAfter && stuckTimer >= kReverseAfter && !reverse && somethingFront) Reverse();
    if (stuckTimer >= respawnTime) RespawnRacer();
}

void OpponentControl::Reverse() {
    StartCoroutine(ReverseRoutine());
}

kv::Routine OpponentControl::ReverseRoutine() {
    reverse = true;
    while (reverseTimer < kReverseFor) {
        co_await kv::NextFrame{};
        reverseTimer += kv::Time::deltaTime();
    }
    // The timer is a member, so it must return to zero here or the next reverse would end at once.
    reverseTimer = 0.0f;
    reverse = false;
}

void OpponentControl::RespawnRacer() {
    // Cleared even when no hook is installed, so the next attempt comes after another full
    // respawnTime.
    stuckTimer = 0.0f;
    if (RiderRaceLink::respawnRacer)
        RiderRaceLink::respawnRacer(*gameObject(), kRespawnIgnoreCollisionSeconds);
}

// ---------------------------------------------------------------- nitro

void OpponentControl::UseNitro(float time) {
    IRacerProgress* record = Record();
    if (!isActiveAndEnabled() || (record && record->KnockedOut())) return;
    // A trigger met during a burst is ignored; it neither extends the burst nor starts a second
    // routine that would switch nitro off early.
    if (!bike_controller || bike_controller->usingNitro) return;
    StartCoroutine(NitroRoutine(time));
}

kv::Routine OpponentControl::NitroRoutine(float time) {
    bike_controller->usingNitro = true;
    co_await kv::WaitForSeconds{time};
    // The controller is tested again because UseNitro checked it before the wait.
    if (bike_controller) bike_controller->usingNitro = false;
}

// ---------------------------------------------------------------- contacts and triggers

void OpponentControl::OnCollisionEnter(const kv::Collision& collision) {
    kv::GameObject* other = RootOf(collision.collider);
    if (!CarriesRecord(other) || other == gameObject()) return;
    // A bump from behind starts nothing; only a racer in the front half is worth passing.
    if (!Ahead(*transform(), other->transform()->position())) return;
    overtakeTarget = other;
    if (aiState != AiState::Overtaking) AttemptOvertake();
}

void OpponentControl::OnTriggerEnter(kv::Collider* other) {
    EnterBrakeZone(other);
    if (!other || !other->gameObject()->CompareTag(kNitroTriggerTag)) return;
    // With the default nitroProbability of 0.5, about half of the entries start a burst.
    if (kv::Random::Range(0.0f, 1.0f) <= nitroProbability) UseNitro(kNitroSeconds);
}

void OpponentControl::OnTriggerStay(kv::Collider* other) {
    // Repeated while inside, so leaving one of two overlapping zones does not end braking for
    // long: the other zone sets the flag again.
    EnterBrakeZone(other);
}

void OpponentControl::EnterBrakeZone(kv::Collider* other) {
    BrakeZone* zone = other ? other->gameObject()->GetComponent<BrakeZone>() : nullptr;
    if (!zone) return;
    brakezone = true;
    brakeSpeed = zone->targetSpeed;
}

void OpponentControl::OnTriggerExit(kv::Collider* other) {
    // Only the flag falls; brakeSpeed keeps the last zone's value.
    if (other && other->gameObject()->GetComponent<BrakeZone>()) brakezone = false;
}

/*
 * Keeps the racers' markers in step with the race, each marker working on its own from a target
 * transform or a Statistics record. A name tag is attached to its racer by Initialize, then
 * decides each frame whether it is near enough, in front of the player and of the right rank. The
 * minimap pointer and follower copy a target's position at a height of their own, and the waypoint
 * arrow turns towards the next node of the route. References to the player may arrive late, so the
 * tag and the follower keep looking for the tagged object until they find it.
 */
#include "hud/RacerName.h"

#include <cmath>
#include <string>

#include "platform/core/Time.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace {
const char* const kPlayerTag = "Player";
const char* const kArrowName = "WaypointArrow";
}  // namespace

// ---- name tag ------------------------------------------------------------------------------------

void RacerName::Initialize() {
    // The target must be set before this call, or nothing happens. The tag is placed and turned by
    // the racer's own axes first and parented afterwards, so from then on it rides along without
    // any per-frame move.
    if (!target) return;
    kv::Transform* t = transform();
    t->SetPositionAndRotation(target->TransformPoint(positionOffset), target->rotation());
    t->SetParent(target.get(), true);
    target_stats = target->gameObject()->GetComponent<Statistics>();
    if (kv::GameObject* p = kv::GameObject::FindWithTag(kPlayerTag)) player = p;
}

float RacerName::GetDistanceFromPlayer() const {
    if (!player) return 0.0f;
    return kv::Vector3::Distance(transform()->position(), player->transform()->position());
}

bool RacerName::IsPlayerAhead() const {
    if (!player || !target) return false;
    // In the player's own frame z points forward, so a negative z means the racer is behind: z =
    // -5 gives true, and a racer exactly level gives false.
    kv::Vector3 local = player->transform()->InverseTransformPoint(target->position());
    return local.z < 0.0f;
}

void RacerName::Display() {
    if (!target_stats) return;
    if (racerPosition) racerPosition->text = std::to_string(target_stats->rank);
    if (racerName) racerName->text = target_stats->racerDetails.racerName;
    // The cast drops the fraction, so 12.9 m reads as 12M.
    if (racerDistance) racerDistance->text = std::to_string(static_cast<int>(GetDistanceFromPlayer())) + "M";
}

bool RacerName::Visible() const {
    if (!player || !target) return false;
    bool visible = GetDistanceFromPlayer() <= visibleDistance && !IsPlayerAhead();
    // In this mode only the racer directly in front in the standings keeps a tag: for a player
    // ranked 4th that is rank 3. Distance and direction must still pass, so the tag can be absent
    // although that racer exists.
    if (displayMode == DisplayMode::OnlyRankAhead) {
        const auto* mine = player->GetComponent<Statistics>();
        visible = visible && target_stats && mine && target_stats->rank == mine->rank - 1;
    }
    return visible;
}

void RacerName::Update() {
    if (!player) {
        if (kv::GameObject* p = kv::GameObject::FindWithTag(kPlayerTag)) player = p;
    }
    if (!player || !target) return;
    const bool visible = Visible();
    if (visible) Display();
    RaceManager* race = RaceManager::instance;
    const bool shown = visible && race && race->_raceState == RaceState::Racing;
    // The children are switched and this object is left active. The texts are refreshed above even
    // outside the racing state, so they are current when the tag first appears.
    for (kv::Transform* child : transform()->children()) child->gameObject()->SetActive(shown);
}

// ---- minimap pointer -----------------------------------------------------------------------------

void RacerPointer::Start() {
    // The height is fixed once from the racer's starting position, so the pointer stays level over
    // hills: a start at y = 2 gives 27 for the whole race. A target set after Start leaves
    // wantedHeight as it was.
    if (target) wantedHeight = target->position().y + height;
}

void RacerPointer::Update() {
    if (!target) return;
    kv::Vector3 at = target->position();
    transform()->SetPositionAndRotation({at.x, wantedHeight, at.z},
                                        kv::Quaternion::Euler(0.0f, target->eulerAngles().y, 0.0f));
}

// ---- waypoint arrow ------------------------------------------------------------------------------

void WaypointArrow::Start() {
    _stats = GetComponent<Statistics>();
    if (kv::GameObject* arrow = kv::GameObject::Find(kArrowName)) waypointArrow = arrow->transform();
}

void WaypointArrow::Update() {
    // The empty-path check also protects the modulo below from dividing by zero.
    if (!waypointArrow || !_stats || _stats->path.empty()) return;
    RaceManager* race = RaceManager::instance;
    const bool on = show && race && race->raceStarted && !race->raceCompleted;
    waypointArrow->gameObject()->SetActive(on);
    if (!on) return;
    // The node number wraps round the route: with 12 nodes, number 12 points to node 0 again.
    const size_t index = static_cast<size_t>(_stats->currentNodeNumber) % _stats->path.size();
    kv::GameObject* node = _stats->path[index].get();
    if (!node) return;
    kv::Vector3 to = node->transform()->position() - waypointArrow->position();
    // An arrow exactly on the node has no direction to look in, so it keeps its last rotation.
    if (to.sqrMagnitude() <= 0.0f) return;
    kv::Quaternion look = kv::Quaternion::LookRotation(to);
    // Each frame covers a share of the remaining turn: at 0.02 s and a speed of 2 that is 4
    // percent, so the arrow eases in. Only the heading of the result is used, which keeps the
    // arrow level when the node is higher or lower.
    kv::Quaternion blended =
        kv::Quaternion::Slerp(waypointArrow->rotation(), look, kv::Time::deltaTime() * rotateSpeed);
    waypointArrow->SetRotation(kv::Quaternion::Euler(0.0f, blended.eulerAngles().y, 0.0f));
}

// ---- minimap follower ----------------------------------------------------------------------------

void MinimapFollowTarget::Update() {
    if (target) return;
    if (kv::GameObject* p = kv::GameObject::FindWithTag(kPlayerTag)) target = p->transform();
}

void MinimapFollowTarget::LateUpdate() {
    if (!target) return;
    kv::Transform* t = transform();
    if (followRotation) {
        // The follower's own x and z angles are kept, so a camera looking straight down still does
        // so after taking over the target's heading.
        kv::Vector3 e = t->eulerAngles();
        t->SetRotation(kv::Quaternion::Euler(e.x, target->eulerAngles().y, e.z));
    }
    if (followPosition) {
        kv::Vector3 at = target->position();
        t->SetPosition({at.x, at.y + height, at.z});
    }
}

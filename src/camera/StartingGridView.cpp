/*
 * Moves its own transform around the averaged position of the racers, or of the spawn points when
 * no racer is found, and turns it to look there. LateUpdate asks GridFrame for the middle and
 * facing afresh on each call, so the circle follows the field as it fills.
 */
#include "camera/StartingGridView.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"

#include <vector>

// The racers on the grid when they are spawned (the slots reach further back than a small field),
// else the grid slots.
bool StartingGridView::GridFrame(kv::Vector3& middle, kv::Vector3& facing) {
    std::vector<kv::Transform*> spots;
    if (RankManager* ranks = RankManager::instance) {
        for (const Ranker& entry : ranks->racerRanks)
            if (entry.racer) spots.push_back(entry.racer->transform());
    }
    if (spots.empty() && RaceManager::instance) {
        for (const kv::Ref<kv::GameObject>& slot : RaceManager::instance->spawnpoints)
            if (slot) spots.push_back(slot->transform());
    }
    if (spots.empty()) return false;
    kv::Vector3 sum;
    kv::Vector3 ahead;
    for (kv::Transform* t : spots) {
        sum += t->position();
        ahead += t->forward();
    }
    const int count = static_cast<int>(spots.size());
    middle = sum / static_cast<float>(count);
    // Facings that cancel out, such as two racers back to back, sum to zero and give no direction,
    // so world forward stands in.
    facing = ahead.sqrMagnitude() > 0.0f ? ahead.normalized() : kv::Vector3::forward;
    return true;
}

void StartingGridView::LateUpdate() {
    kv::Vector3 middle, facing;
    // Without a field the transform stays put and orbitAngle does not advance.
    if (!GridFrame(middle, facing)) return;
    orbitAngle += orbitSpeed * kv::Time::deltaTime();
    kv::Quaternion around = kv::Quaternion::AngleAxis(startAngle + orbitAngle, kv::Vector3::up);
    kv::Vector3 flat = kv::Vector3{facing.x, 0.0f, facing.z};
    if (flat.sqrMagnitude() <= 0.0f) flat = kv::Vector3::forward;
    kv::Vector3 spot = middle + around * flat.normalized() * radius + kv::Vector3::up * height;
    transform()->SetPosition(spot);
    transform()->LookAt(middle);
}

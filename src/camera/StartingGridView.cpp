#include "camera/StartingGridView.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "race/RaceManager.h"

bool StartingGridView::GridFrame(kv::Vector3& middle, kv::Vector3& facing) {
    RaceManager* race = RaceManager::instance;
    if (!race) return false;
    kv::Vector3 sum;
    kv::Vector3 ahead;
    int count = 0;
    for (const kv::Ref<kv::GameObject>& slot : race->spawnpoints) {
        if (!slot) continue;
        sum += slot->transform()->position();
        ahead += slot->transform()->forward();
        ++count;
    }
    if (count == 0) return false;
    middle = sum / static_cast<float>(count);
    facing = ahead.sqrMagnitude() > 0.0f ? ahead.normalized() : kv::Vector3::forward;
    return true;
}

void StartingGridView::LateUpdate() {
    kv::Vector3 middle, facing;
    if (!GridFrame(middle, facing)) return;
    orbitAngle += orbitSpeed * kv::Time::deltaTime();
    kv::Quaternion around = kv::Quaternion::AngleAxis(startAngle + orbitAngle, kv::Vector3::up);
    kv::Vector3 flat = kv::Vector3{facing.x, 0.0f, facing.z};
    if (flat.sqrMagnitude() <= 0.0f) flat = kv::Vector3::forward;
    kv::Vector3 spot = middle + around * flat.normalized() * radius + kv::Vector3::up * height;
    transform()->SetPosition(spot);
    transform()->LookAt(middle);
}

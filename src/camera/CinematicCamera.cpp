/*
 * Puts the replay camera on the post nearest the bike, turns it towards the bike and eases its
 * zoom. Start gathers the posts and Update looks for the player, and LateUpdate does nothing until
 * both exist.
 */
#include "camera/CinematicCamera.h"

#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "race/Levelmanager.h"
#include "race/RaceSceneLinks.h"

using kv::Mathf;

namespace {

// Takes nodes at every depth but not the starting node. A node that merely groups others counts as
// a post too.
void CollectBelow(kv::Transform* node, std::vector<kv::Ref<kv::Transform>>& out) {
    for (kv::Transform* child : node->children()) {
        out.push_back(child);
        CollectBelow(child, out);
    }
}

}  // namespace

void CinematicCamera::Start() {
    if (!CameraPositionsParent) CameraPositionsParent = FindPostsParent();
    CollectPositions();
}

// The current track's posts while a live level manager has them; otherwise (free ride, a track
// without posts) the scene's own.
kv::Transform* CinematicCamera::FindPostsParent() const {
    if (Levelmanager* level = Levelmanager::mee) {
        // Levels count from 1 and tracks from 0: level 3 reads entry 2. An entry out of range
        // falls through to the named object.
        int entry = CareerLink::CurrentLevel() - 1;
        if (entry >= 0 && entry < static_cast<int>(level->AllMyTracks.size())) {
            TrackManager* track = level->AllMyTracks[static_cast<size_t>(entry)];
            if (track && track->CinematicCamParent) return track->CinematicCamParent->transform();
        }
    }
    kv::GameObject* own = kv::GameObject::Find(kPostsObjectName);
    return own ? own->transform() : nullptr;
}

void CinematicCamera::CollectPositions() {
    cameraPositions.clear();
    if (CameraPositionsParent) CollectBelow(CameraPositionsParent, cameraPositions);
}

void CinematicCamera::Update() {
    if (target) return;
    if (kv::GameObject* player = kv::GameObject::FindWithTag("Player")) target = player->transform();
}

float CinematicCamera::WantedFieldOfView(float distance) {
    // At 60 m closeness is 30 / 60 = 0.5 and the view 60 - 30 * 0.5 = 45 degrees; from 30 m
    // inwards it stays at 30. A distance of zero skips the division.
    float closeness = distance > 0.0f ? Mathf::Min(kCloseDistance / distance, 1.0f) : 1.0f;
    return kWideFieldOfView - kZoomRange * closeness;
}

void CinematicCamera::LateUpdate() {
    if (!target || cameraPositions.empty()) return;
    kv::Vector3 bike = target->position();
    kv::Transform* best = nullptr;
    float bestDistance = Mathf::Infinity;
    for (const kv::Ref<kv::Transform>& post : cameraPositions) {
        if (!post) continue;
        float d = kv::Vector3::Distance(post->position(), bike);
        // The strict comparison keeps the earlier of two equally near posts.
        if (d < bestDistance) {
            bestDistance = d;
            best = post;
        }
    }
    if (!best) return;
    closestPosition = best;
    NowInindex = best->gameObject()->name;
    transform()->SetPosition(best->position());
    transform()->LookAt(bike);
    auto* cam = GetComponent<kv::Camera>();
    if (!cam) return;
    float wanted = WantedFieldOfView(kv::Vector3::Distance(best->position(), bike));
    // Unscaled time keeps the zoom independent of the game's time scale, and the clamp stops a
    // long frame from overshooting. A 0.02 s frame closes 2% of the gap: from 60 towards 45 it
    // gives 59.7.
    cam->fieldOfView += (wanted - cam->fieldOfView) * Mathf::Clamp01(kv::Time::unscaledDeltaTime());
}

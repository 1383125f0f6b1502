/*
 * Builds keyframe tracks and turns a time into a pose. Adding a key finds or creates the bone's
 * track, then inserts in time order, and Sample's binary search depends on that order. Sample
 * handles an empty track, the time before the first key and the time after the last before it
 * blends two neighbouring keys.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>

namespace kv {

// Creating a track can move the others in the vector, so a reference from an earlier call must not
// be kept across this one.
BoneTrack& AnimationClip::Track(const std::string& bone) {
    for (auto& t : tracks)
        if (t.bone == bone) return t;
    tracks.push_back({bone, {}});
    return tracks.back();
}

void AnimationClip::AddRotationKey(const std::string& bone, float time, const Vector3& eulerDegrees) {
    BoneKey k;
    k.time = time;
    k.rotation = Quaternion::Euler(eulerDegrees);
    auto& keys = Track(bone).keys;
    // upper_bound puts a key after those with the same time, so equal times keep the order in
    // which they were added.
    keys.insert(std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const BoneKey& b) { return t < b.time; }),
                k);
}

void AnimationClip::AddKey(const std::string& bone, float time, const Vector3& eulerDegrees,
                           const Vector3& position) {
    BoneKey k;
    k.time = time;
    k.rotation = Quaternion::Euler(eulerDegrees);
    k.position = position;
    k.hasPosition = true;
    auto& keys = Track(bone).keys;
    keys.insert(std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const BoneKey& b) { return t < b.time; }),
                k);
}

BonePose AnimationClip::Sample(const BoneTrack& track, float t) const {
    BonePose pose;
    const auto& keys = track.keys;
    if (keys.empty()) return pose;
    if (loop && length > 0.0f) t = Mathf::Repeat(t, length);
    if (t <= keys.front().time || keys.size() == 1) {
        pose = {keys.front().rotation, keys.front().position, keys.front().hasPosition};
        return pose;
    }
    if (t >= keys.back().time) {
        // A looping clip blends from its last key back to the first across the wrap.
        if (!loop || length <= keys.back().time)
            return {keys.back().rotation, keys.back().position, keys.back().hasPosition};
        // The gap runs from the last key over the clip's end to the first key. With length 1, last
        // key 0.8 and first key 0, it is 0.2, so t = 0.9 gives a half blend.
        float span = length - keys.back().time + keys.front().time;
        float f = Mathf::SmoothStep(0.0f, 1.0f, (t - keys.back().time) / std::max(span, 1e-5f));
        pose.rotation = Quaternion::Slerp(keys.back().rotation, keys.front().rotation, f);
        pose.hasPosition = keys.back().hasPosition && keys.front().hasPosition;
        if (pose.hasPosition) pose.position = Vector3::Lerp(keys.back().position, keys.front().position, f);
        return pose;
    }
    // Here t lies strictly between the first and last key times, so hi is neither begin nor end
    // and hi - 1 is valid.
    auto hi =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const BoneKey& k) { return v < k.time; });
    auto lo = hi - 1;
    float f = Mathf::SmoothStep(0.0f, 1.0f, (t - lo->time) / std::max(hi->time - lo->time, 1e-5f));
    pose.rotation = Quaternion::Slerp(lo->rotation, hi->rotation, f);
    // A position is blended only when both keys carry one; otherwise the caller keeps its own.
    pose.hasPosition = lo->hasPosition && hi->hasPosition;
    if (pose.hasPosition) pose.position = Vector3::Lerp(lo->position, hi->position, f);
    return pose;
}

}  // namespace kv

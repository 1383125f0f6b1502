#pragma once
// A keyframed pose animation: per named bone, local rotations (and optionally positions) over
// time. Bones are children (at any depth) of the object that carries the Animator.
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace kv {

struct BoneKey {
    float time = 0.0f;  // s
    Quaternion rotation = Quaternion::identity;
    Vector3 position;
    bool hasPosition = false;
};

struct BoneTrack {
    std::string bone;
    std::vector<BoneKey> keys;  // by time
};

struct BonePose {
    Quaternion rotation = Quaternion::identity;
    Vector3 position;
    bool hasPosition = false;
};

class AnimationClip {
public:
    std::string name;
    float length = 1.0f;  // s
    bool loop = true;
    std::vector<BoneTrack> tracks;

    // Adds a key, keeping the track in time order; euler in degrees.
    void AddRotationKey(const std::string& bone, float time, const Vector3& eulerDegrees);
    void AddKey(const std::string& bone, float time, const Vector3& eulerDegrees, const Vector3& position);
    // The pose of one track at time t (wrapped for looping clips, held at the ends otherwise),
    // eased between keys with a smoothstep so poses settle instead of snapping.
    BonePose Sample(const BoneTrack& track, float t) const;

private:
    BoneTrack& Track(const std::string& bone);
};

}  // namespace kv

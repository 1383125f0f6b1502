#pragma once
// The replay's camera: watches the player's bike from the nearest of the camera posts, narrowing its
// view when the bike is close and widening it as the bike gets away. In a race scene the posts come
// from the current track; a scene without a level manager (free ride) or a track without posts
// gives them through CameraPositionsParent or an object named "CinematicCamParent".
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class CinematicCamera : public kv::Behaviour {
public:
    static constexpr float kWideFieldOfView = 60.0f;  // degrees, far from the bike
    static constexpr float kZoomRange = 30.0f;        // degrees narrower when close
    static constexpr float kCloseDistance = 30.0f;    // metres: within it the view is narrowest
    static constexpr const char* kPostsObjectName = "CinematicCamParent";

    kv::Ref<kv::Transform> target;
    kv::Ref<kv::Transform> CameraPositionsParent;
    std::vector<kv::Ref<kv::Transform>> cameraPositions;
    std::string NowInindex;
    kv::Ref<kv::Transform> closestPosition;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // The field of view aimed for at `distance` metres from the bike.
    static float WantedFieldOfView(float distance);
    // Re-reads the posts below CameraPositionsParent.
    void CollectPositions();

private:
    kv::Transform* FindPostsParent() const;
};

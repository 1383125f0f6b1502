#pragma once
// The racers' markers in the scene: a floating name tag over an opponent (position, name and
// distance to the player), a pointer high above a racer for the minimap, the waypoint arrow that
// points the player to the next route node, and the minimap camera's follower.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/ui/TextMesh.h"

class Statistics;

enum class DisplayMode { OnlyRankAhead = 0, AlwaysDisplay = 1 };

class RacerName : public kv::Behaviour {
public:
    DisplayMode displayMode = DisplayMode::OnlyRankAhead;
    kv::Ref<kv::Transform> target;
    kv::Ref<Statistics> target_stats;
    kv::Ref<kv::TextMesh> racerPosition, racerName, racerDistance;
    kv::Vector3 positionOffset{0.0f, 1.5f, 0.5f};  // m from the racer
    float visibleDistance = 30.0f;                 // m
    kv::Ref<kv::GameObject> player;

    void Initialize();
    void Display();
    bool IsPlayerAhead() const;
    float GetDistanceFromPlayer() const;  // m
    void Update() override;
    // Whether the tag shows this frame (before the race state is considered).
    bool Visible() const;
};

class RacerPointer : public kv::Behaviour {
public:
    kv::Ref<kv::Transform> target;
    float height = 25.0f;  // m above the racer
    float wantedHeight = 0.0f;

    void Start() override;
    void Update() override;
};

class WaypointArrow : public kv::Behaviour {
public:
    kv::Ref<Statistics> _stats;
    kv::Ref<kv::Transform> waypointArrow;
    float rotateSpeed = 2.0f;  // blend factor per second
    bool show = true;

    void Start() override;
    void Update() override;
};

class MinimapFollowTarget : public kv::Behaviour {
public:
    kv::Ref<kv::Transform> target;
    float height = 100.0f;  // m above the target
    bool followPosition = true;
    bool followRotation = false;

    void Update() override;
    void LateUpdate() override;
};

#pragma once
// The race route: the waypoints below the race manager's path container, taken as a closed loop and
// smoothed with a Catmull-Rom spline. The progress trackers ask it for the point and direction at a
// distance along the loop; distances wrap, so a racer on its third lap or behind the start line
// still finds its place.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector3.h"

struct RoutePoint {
    kv::Vector3 position;
    kv::Vector3 direction;  // unit length, or zero where the route does not move on
};

class WaypointCircuit : public kv::Behaviour {
public:
    // The route's direction is the step to the point this much further on (scene units).
    static constexpr float kDirectionLookAhead = 0.1f;
    // A step not longer than this gives no direction.
    static constexpr float kMinDirectionStep = 0.00001f;

    // The waypoints in route order; filled from the object's descendants (depth-first) when empty.
    std::vector<kv::Ref<kv::Transform>> waypoints;
    // Cumulative distance to each waypoint, plus one entry for the closing segment back to the first.
    std::vector<float> distances;
    std::vector<kv::Vector3> points;  // waypoint positions, cached with the distances
    float Length = 0.0f;              // one loop, scene units

    void Awake() override;

    // Reads the waypoints again (every descendant, depth-first) and caches positions and distances.
    void RefreshWaypoints();
    // Caches the current positions of `waypoints` and their distances.
    void CachePositionsAndDistances();

    // The smoothed point at `dist` along the loop; a route without length gives the first waypoint
    // (or the origin) and no direction.
    RoutePoint GetRoutePoint(float dist) const;
    kv::Vector3 GetRoutePosition(float dist) const;
    // `dist` wrapped into [0, Length) (a floored modulo: negative distances wrap too); 0 for an
    // empty route.
    float Wrap(float dist) const;

    int NumPoints() const { return static_cast<int>(points.size()); }
};

// Every object below `container`, depth-first, the container itself excluded (the route nodes, grid
// slots and checkpoints are all read this way).
std::vector<kv::GameObject*> DescendantsDepthFirst(const kv::GameObject* container);

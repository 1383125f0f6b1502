#pragma once
// Where a track's parts go, worked out from its description before anything is built: the centre
// line as a spline, the route nodes along the racing line, the grid, the time-trial start, the
// camera posts, the minimap framing, and the figures designers and tests read (route length,
// tightest bend, steepest gradient, bounds).
#include <vector>

#include "content/Spline.h"
#include "content/TrackDesc.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace content {

struct TrackPose {
    kv::Vector3 position;
    kv::Quaternion rotation;
    float distance = 0.0f;  // m along the centre line
};

struct TrackLayout {
    Spline spline{{}, true};
    float halfRoad = 6.0f;         // m, centre to the asphalt's edge
    float barrierOffset = 11.0f;   // m, centre to the barriers' road faces
    std::vector<TrackPose> nodes;  // route nodes in driving order, node 0 just after the line
    std::vector<TrackPose> grid;   // slot 0 nearest the line
    TrackPose finishLine;
    TrackPose timeTrialStart;
    std::vector<TrackPose> cameraPosts;
    kv::Vector3 boundsMin, boundsMax;  // of the road and barriers, m
    float routeLength = 0.0f;          // m, the closed polyline through the nodes
    float minRadius = 0.0f;            // m, tightest bend of the racing line
    float maxGradient = 0.0f;          // %, steepest climb or drop between nodes
    int miniMapSize = 1000;            // orthographic half-height framing the whole track, m
    kv::Vector3 miniCamPos;            // above the track's centre, m
};

// Route nodes are this far apart (at most; the lap is divided evenly).
inline constexpr float kNodeSpacing = 12.0f;  // m
inline constexpr int kGridSlots = 10;
inline constexpr int kCameraPosts = 10;
inline constexpr float kTimeTrialLeadIn = 150.0f;  // m before the line
inline constexpr float kKerbWidth = 1.2f;          // m each side
inline constexpr float kBarrierGap = 0.3f;         // m between the run-off's edge and the barrier
// Every bend of the racing line tighter than this has a brake zone before it (the track designer
// marks a little more, from 70 m, so the nodes' own measure of a bend never slips past the rule).
inline constexpr float kBrakeZoneRadius = 60.0f;  // m

TrackLayout LayOutTrack(const TrackDesc& desc);

// The horizontal radius of the circle through three points (a straight line gives a huge value).
float TurnRadius(const kv::Vector3& a, const kv::Vector3& b, const kv::Vector3& c);

// Distance d along a closed lap of length L, wrapped into [0, L).
float WrapDistance(float d, float length);

}  // namespace content

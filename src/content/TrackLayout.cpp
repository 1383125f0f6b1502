/*
 * Turns a track description into poses and measurements and builds no scene objects. LayOutTrack
 * makes the spline and the road offsets, then runs the helpers on one TrackLayout that each of
 * them fills further. PoseAt turns a distance along the spline into a position and heading for
 * nodes, grid slots and camera posts alike. The nodes must exist before bends and slopes are
 * measured, and barrierOffset must be set before the posts are placed and the map is framed.
 */
#include "content/TrackLayout.h"

#include <algorithm>
#include <cmath>

namespace content {

using kv::Quaternion;
using kv::Vector3;

namespace {

constexpr float kNodeAfterLine = 6.0f;     // m from the line to node 0
constexpr float kGridFirstRow = 8.0f;      // m from the line to slot 0
constexpr float kGridRowGap = 5.0f;        // m between consecutive (staggered) slots
constexpr float kGridLaneShare = 0.25f;    // slots sit a quarter of the road's width off the centre
constexpr float kPostLateral = 14.0f;      // m beyond the barrier
constexpr float kPostHeight = 6.0f;        // m above the road
constexpr float kMiniMapMargin = 1.1f;     // the minimap shows a tenth more than the track
constexpr float kMiniCamHeight = 250.0f;   // m above the highest point
constexpr float kStraightRadius = 1.0e6f;  // m, what a straight line counts as

// The spline is asked for the raw distance, which is negative for grid slots when the line lies
// near distance 0; only the stored distance is wrapped. The rotation keeps the heading alone, so a
// pose on a slope stays upright, and a nearly vertical tangent falls back to world forward.
TrackPose PoseAt(const Spline& s, float distance, float lateral = 0.0f, float lift = 0.0f) {
    SplineFrame f = s.FrameAt(distance);
    TrackPose p;
    p.position = f.position + f.right * lateral + Vector3::up * lift;
    Vector3 flat(f.forward.x, 0.0f, f.forward.z);
    p.rotation = Quaternion::LookRotation(flat.sqrMagnitude() > 1e-6f ? flat.normalized() : Vector3::forward);
    p.distance = WrapDistance(distance, s.length());
    return p;
}

void PlaceNodes(const TrackDesc& d, TrackLayout& t) {
    const float length = t.spline.length();
    // Rounding up keeps the spacing at or below kNodeSpacing: a 1000 m lap gives 84 nodes about
    // 11.9 m apart. Very short laps still get 8.
    const int count = std::max(8, static_cast<int>(std::ceil(length / kNodeSpacing)));
    const float step = length / count;
    for (int i = 0; i < count; ++i)
        t.nodes.push_back(PoseAt(t.spline, d.startLine + kNodeAfterLine + i * step));
    t.routeLength = 0.0f;
    for (size_t i = 0; i < t.nodes.size(); ++i)
        t.routeLength += (t.nodes[(i + 1) % t.nodes.size()].position - t.nodes[i].position).magnitude();
}

void PlaceGridAndPosts(const TrackDesc& d, TrackLayout& t) {
    const float lane = d.roadWidth * kGridLaneShare;
    for (int i = 0; i < kGridSlots; ++i) {
        float side = i % 2 == 0 ? -1.0f : 1.0f;
        t.grid.push_back(PoseAt(t.spline, d.startLine - kGridFirstRow - i * kGridRowGap, side * lane));
    }
    t.finishLine = PoseAt(t.spline, d.startLine);
    t.timeTrialStart = PoseAt(t.spline, d.startLine - kTimeTrialLeadIn);
    const float length = t.spline.length();
    for (int i = 0; i < kCameraPosts; ++i) {
        float side = i % 2 == 0 ? 1.0f : -1.0f;
        t.cameraPosts.push_back(PoseAt(t.spline, d.startLine + (i + 0.5f) * length / kCameraPosts,
                                       side * (t.barrierOffset + kPostLateral), kPostHeight));
    }
}

void MeasureBendsAndSlopes(TrackLayout& t) {
    const size_t n = t.nodes.size();
    t.minRadius = kStraightRadius;
    t.maxGradient = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const Vector3& a = t.nodes[(i + n - 1) % n].position;
        const Vector3& b = t.nodes[i].position;
        const Vector3& c = t.nodes[(i + 1) % n].position;
        t.minRadius = std::min(t.minRadius, TurnRadius(a, b, c));
        Vector3 step = c - b;
        float flat = std::sqrt(step.x * step.x + step.z * step.z);
        // A rise of 0.6 m over 12 m level counts as 5 %. Nodes with almost no level distance
        // between them are skipped, as the division would blow up.
        if (flat > 1e-3f) t.maxGradient = std::max(t.maxGradient, std::fabs(step.y) / flat * 100.0f);
    }
}

void FrameTheMap(TrackLayout& t) {
    t.boundsMin = Vector3(1e9f, 1e9f, 1e9f);
    t.boundsMax = Vector3(-1e9f, -1e9f, -1e9f);
    for (const SplineFrame& f : t.spline.Sample(4.0f)) {
        for (float side : {-1.0f, 1.0f}) {
            Vector3 p = f.position + f.right * (side * t.barrierOffset);
            t.boundsMin = Vector3::Min(t.boundsMin, p);
            t.boundsMax = Vector3::Max(t.boundsMax, p);
        }
    }
    Vector3 size = t.boundsMax - t.boundsMin;
    // Half of the longer side plus the margin, rounded up: a track 790 m across gives 434.5, so
    // 435.
    t.miniMapSize = static_cast<int>(std::ceil(std::max(size.x, size.z) * 0.5f * kMiniMapMargin));
    Vector3 centre = (t.boundsMin + t.boundsMax) * 0.5f;
    t.miniCamPos = Vector3(centre.x, t.boundsMax.y + kMiniCamHeight, centre.z);
}

}  // namespace

float WrapDistance(float d, float length) {
    if (length <= 0.0f) return 0.0f;
    // floor rounds towards minus infinity, so distances behind the start wrap too: -8 on a 1000 m
    // lap gives 992.
    return d - std::floor(d / length) * length;
}

float TurnRadius(const Vector3& a, const Vector3& b, const Vector3& c) {
    float abx = b.x - a.x, abz = b.z - a.z, bcx = c.x - b.x, bcz = c.z - b.z, cax = a.x - c.x,
          caz = a.z - c.z;
    float cross = abx * bcz - abz * bcx;  // twice the triangle's area
    if (std::fabs(cross) < 1e-6f) return kStraightRadius;
    float ab = std::sqrt(abx * abx + abz * abz), bc = std::sqrt(bcx * bcx + bcz * bcz),
          ca = std::sqrt(cax * cax + caz * caz);
    // The circle's radius is the product of the sides over four times the area. Sides of 3, 4 and
    // 5 m give cross 12 and 60 / 24 = 2.5 m.
    return std::min(kStraightRadius, ab * bc * ca / (2.0f * std::fabs(cross)));
}

TrackLayout LayOutTrack(const TrackDesc& d) {
    TrackLayout t;
    t.spline = Spline(d.points, true);
    t.halfRoad = d.roadWidth * 0.5f;
    t.barrierOffset = t.halfRoad + kKerbWidth + d.runoffWidth + kBarrierGap;
    PlaceNodes(d, t);
    PlaceGridAndPosts(d, t);
    MeasureBendsAndSlopes(t);
    FrameTheMap(t);
    return t;
}

}  // namespace content

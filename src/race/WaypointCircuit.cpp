/*
 * Turns waypoint transforms into a closed route that can be sampled by distance. Caching copies
 * the positions and sums the straight-line gaps between them; the queries read only those cached
 * values, so a waypoint moved later has no effect until the caches are rebuilt. A query wraps its
 * distance, finds the segment holding it and blends the four points around that segment.
 */
#include "race/WaypointCircuit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace {

void CollectDepthFirst(const kv::Transform* node, std::vector<kv::GameObject*>& out) {
    for (kv::Transform* child : node->children()) {
        out.push_back(child->gameObject());
        CollectDepthFirst(child, out);
    }
}

// The uniform Catmull-Rom segment from p1 (t = 0) to p2 (t = 1).
kv::Vector3 CatmullRom(const kv::Vector3& p0, const kv::Vector3& p1, const kv::Vector3& p2,
                       const kv::Vector3& p3, float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

}  // namespace

std::vector<kv::GameObject*> DescendantsDepthFirst(const kv::GameObject* container) {
    std::vector<kv::GameObject*> out;
    if (container) CollectDepthFirst(container->transform(), out);
    return out;
}

void WaypointCircuit::Awake() {
    if (waypoints.empty())
        RefreshWaypoints();
    else
        CachePositionsAndDistances();
}

void WaypointCircuit::RefreshWaypoints() {
    waypoints.clear();
    for (kv::GameObject* node : DescendantsDepthFirst(gameObject()))
        waypoints.emplace_back(node->transform());
    CachePositionsAndDistances();
}

void WaypointCircuit::CachePositionsAndDistances() {
    points.clear();
    // Null waypoints are skipped, so an index into points may differ from the index into
    // waypoints.
    for (const kv::Ref<kv::Transform>& w : waypoints)
        if (w) points.push_back(w->position());
    // The leading 0 keeps distances one entry longer than points, so entry i + 1 exists for every
    // segment i.
    distances.assign(1, 0.0f);
    float accumulated = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        accumulated += kv::Vector3::Distance(points[i], points[(i + 1) % points.size()]);
        distances.push_back(accumulated);
    }
    Length = points.empty() ? 0.0f : accumulated;
}

float WaypointCircuit::Wrap(float dist) const {
    if (!(Length > 0.0f) || !std::isfinite(dist)) return 0.0f;
    // With Length 100, -10 gives -10 - (-1 * 100) = 90.
    float wrapped = dist - std::floor(dist / Length) * Length;
    // Rounding may land exactly on Length for a tiny negative distance.
    return wrapped >= Length ? 0.0f : std::max(wrapped, 0.0f);
}

kv::Vector3 WaypointCircuit::GetRoutePosition(float dist) const {
    const int n = NumPoints();
    if (n == 0) return kv::Vector3::zero;
    if (!(Length > 0.0f)) return points.front();
    float d = Wrap(dist);
    // The segment i with distances[i] <= d < distances[i + 1].
    auto it = std::upper_bound(distances.begin(), distances.end(), d);
    // With distances {0, 10, 20, 30} and d = 15, upper_bound stops at index 2, so i = 1 and t =
    // 0.5.
    int i = std::clamp(static_cast<int>(it - distances.begin()) - 1, 0, n - 1);
    float segment = distances[static_cast<size_t>(i) + 1] - distances[static_cast<size_t>(i)];
    float t = segment > 0.0f ? (d - distances[static_cast<size_t>(i)]) / segment : 0.0f;
    // C++ remainders keep the sign, so n is added: with n = 4, k = -1 gives 3, the last point.
    auto at = [&](int k) { return points[static_cast<size_t>(((k % n) + n) % n)]; };
    return CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), std::clamp(t, 0.0f, 1.0f));
}

RoutePoint WaypointCircuit::GetRoutePoint(float dist) const {
    RoutePoint point;
    point.position = GetRoutePosition(dist);
    if (!(Length > 0.0f)) return point;
    // The look-ahead wraps too, so the direction carries on across the start of the loop.
    kv::Vector3 delta = GetRoutePosition(dist + kDirectionLookAhead) - point.position;
    if (delta.magnitude() > kMinDirectionStep) point.direction = delta.normalized();
    return point;
}

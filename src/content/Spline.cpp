/*
 * Evaluates a smooth curve through its control points and finds places on it by distance. The
 * constructor walks the curve in 1024 parameter steps and adds up the chords into a table; FrameAt
 * searches that table to turn metres into the parameter that Point and Tangent take, and Sample
 * calls FrameAt at even spacing.
 */
#include "content/Spline.h"

#include <algorithm>

namespace content {

using kv::Vector3;

namespace {
constexpr int kTableSteps = 1024;
}

Spline::Spline(std::vector<Vector3> points, bool closed) : points_(std::move(points)), closed_(closed) {
    // A curve needs two points, so shorter input becomes a segment one unit long.
    if (points_.size() < 2) points_ = {Vector3::zero, Vector3::forward};
    table_.resize(kTableSteps + 1);
    table_[0] = 0.0f;
    Vector3 prev = Point(0.0f);
    for (int i = 1; i <= kTableSteps; ++i) {
        Vector3 p = Point(static_cast<float>(i) / kTableSteps);
        table_[i] = table_[i - 1] + (p - prev).magnitude();
        prev = p;
    }
    length_ = table_.back();
}

Vector3 Spline::Segment(int i, float u) const {
    int n = Count();
    // Neighbours past the ends wrap round on a closed curve; on an open one the end point is
    // repeated.
    auto at = [&](int k) {
        if (closed_) return points_[static_cast<size_t>(((k % n) + n) % n)];
        return points_[static_cast<size_t>(std::clamp(k, 0, n - 1))];
    };
    Vector3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

Vector3 Spline::Point(float t) const {
    int segments = closed_ ? Count() : Count() - 1;
    if (closed_)
        t = t - std::floor(t);
    else
        t = std::clamp(t, 0.0f, 1.0f);
    float f = t * segments;
    // On an open curve t = 1 gives f equal to segments; the limit keeps it in the last segment
    // with u = 1, the end point.
    int i = std::min(static_cast<int>(f), segments - 1);
    return Segment(i, f - i);
}

Vector3 Spline::Tangent(float t) const {
    const float e = 0.5f / kTableSteps;
    Vector3 d =
        Point(closed_ ? t + e : std::min(t + e, 1.0f)) - Point(closed_ ? t - e : std::max(t - e, 0.0f));
    return d.normalized();
}

SplineFrame Spline::FrameAt(float distance) const {
    if (closed_) distance = distance - std::floor(distance / length_) * length_;
    distance = std::clamp(distance, 0.0f, length_);
    auto it = std::lower_bound(table_.begin(), table_.end(), distance);
    // At least 1, so that entry i - 1 exists when distance is 0.
    int i = std::clamp(static_cast<int>(it - table_.begin()), 1, kTableSteps);
    float span = table_[i] - table_[i - 1];
    float t = (i - 1 + (span > 0.0f ? (distance - table_[i - 1]) / span : 0.0f)) / kTableSteps;
    SplineFrame f;
    f.position = Point(t);
    f.forward = Tangent(t);
    f.right = Vector3::Cross(Vector3::up, f.forward).normalized();
    f.distance = distance;
    return f;
}

std::vector<SplineFrame> Spline::Sample(float step) const {
    std::vector<SplineFrame> out;
    step = std::max(step, 0.1f);
    // Rounded up, so the spacing is step or less: 100 m at step 3 gives 34 gaps and 35 frames.
    int n = std::max(2, static_cast<int>(std::ceil(length_ / step)));
    for (int i = 0; i <= n; ++i) {
        SplineFrame f = FrameAt(length_ * i / n);
        // On a closed curve FrameAt wraps the last distance to 0, so the full length is put back
        // here.
        f.distance = length_ * i / n;
        out.push_back(f);
    }
    return out;
}

}  // namespace content

#pragma once
// A Catmull-Rom curve through control points (a track's centre line), sampled by distance.
#include <vector>

#include "platform/math/Vector3.h"

namespace content {

struct SplineFrame {
    kv::Vector3 position;
    kv::Vector3 forward;    // unit tangent
    kv::Vector3 right;      // unit, horizontal
    float distance = 0.0f;  // m from the start
};

class Spline {
public:
    explicit Spline(std::vector<kv::Vector3> points, bool closed = true);

    // t in 0..1 over the whole curve (wrapped when closed).
    kv::Vector3 Point(float t) const;
    kv::Vector3 Tangent(float t) const;
    float length() const { return length_; }
    bool closed() const { return closed_; }
    const std::vector<kv::Vector3>& points() const { return points_; }
    // Frames every step metres (the last one meets the first on a closed curve).
    std::vector<SplineFrame> Sample(float step) const;
    // The frame at a distance along the curve.
    SplineFrame FrameAt(float distance) const;

private:
    kv::Vector3 Segment(int i, float u) const;
    int Count() const { return static_cast<int>(points_.size()); }
    std::vector<kv::Vector3> points_;
    bool closed_;
    std::vector<float> table_;  // arc length at each of kTableSteps parameter steps
    float length_ = 0.0f;
};

}  // namespace content

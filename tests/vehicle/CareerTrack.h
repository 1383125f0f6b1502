#pragma once
// A career track of data/tracks built as the race scenes build it (road, barriers, brake zones), and
// its racing line as a route for the test racers.
#include <string>
#include <vector>

#include "content/TrackBuilder.h"
#include "content/TrackDesc.h"
#include "content/TrackLayout.h"
#include "vehicle/BrakeZone.h"
#include "vehicle/OvalTrack.h"

namespace ridertest {

// The closed polyline through the track's route nodes.
struct PolylineRoute : Route {
    std::vector<kv::Vector3> points;
    std::vector<float> starts;  // distance of each point from the first
    float length = 0.0f;

    void Set(std::vector<kv::Vector3> p) {
        points = std::move(p);
        starts.clear();
        length = 0.0f;
        for (size_t i = 0; i < points.size(); ++i) {
            starts.push_back(length);
            length += (points[(i + 1) % points.size()] - points[i]).magnitude();
        }
    }
    float Length() const override { return length; }
    kv::Vector3 PointAt(float s, kv::Vector3* dir = nullptr) const override {
        s = kv::Mathf::Repeat(s, length);
        size_t i =
            static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), s) - starts.begin()) - 1;
        kv::Vector3 a = points[i], b = points[(i + 1) % points.size()];
        float seg = (b - a).magnitude();
        if (dir) *dir = seg > 0.0f ? (b - a) / seg : kv::Vector3::forward;
        return seg > 0.0f ? a + (b - a) * ((s - starts[i]) / seg) : a;
    }
};

// Builds level `level` (1-based) of the theme file; false with the loader's error.
inline bool BuildCareerTrack(const std::string& file, int level, PolylineRoute* route, std::string* error) {
    content::TrackSet set;
    if (!content::LoadTrackSet(file, &set, error)) return false;
    if (level < 1 || level > static_cast<int>(set.levels.size())) {
        *error = "no level " + std::to_string(level) + " in " + file;
        return false;
    }
    const content::TrackDesc& desc = set.levels[static_cast<size_t>(level - 1)];
    content::TrackLayout layout = content::LayOutTrack(desc);
    content::TrackObjects objects =
        content::BuildTrack(desc, layout, set.theme, kv::GameObject::Create("Track"));
    for (size_t i = 0; i < objects.brakeZones.size() && i < desc.brakeZones.size(); ++i)
        objects.brakeZones[i]->AddComponent<BrakeZone>()->targetSpeed = desc.brakeZones[i].targetSpeed;
    std::vector<kv::Vector3> line;
    for (const content::TrackPose& node : layout.nodes) line.push_back(node.position);
    route->Set(std::move(line));
    return true;
}

}  // namespace ridertest

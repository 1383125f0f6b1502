/*
 * Builds a complete closed circuit from one fixed centre line: ground, road, barriers, start line,
 * stands and scenery, all under a single root object. The spline is the shared reference, since
 * most props are placed by taking a frame at some distance along it and stepping sideways. Theme 1
 * is sand, theme 2 concrete, and other values fall back to grass. Random placement uses constant
 * seeds.
 */
#include <cmath>
#include <functional>

#include "content/Palette.h"
#include "content/Skies.h"
#include "content/TrackKit.h"
#include "platform/core/Random.h"

namespace content {

using kv::GameObject;
using kv::Vector3;

namespace {

// A lap of about 700 m with a long main straight, a hairpin and a fast sweep.
std::vector<Vector3> CircuitPoints() {
    // The first point is not repeated at the end; the loop closes from (30, -128) back to (0,
    // -90). Distances along the lap written as constants in BuildDemoTrack land elsewhere if these
    // points move.
    return {{0, 0, -90},    {0, 0, 0},     {0, 0, 90},   {18, 0, 132}, {60, 0, 140},
            {96, 0, 118},   {104, 0, 70},  {80, 0, 30},  {92, 0, -10}, {130, 0, -40},
            {124, 0, -100}, {80, 0, -128}, {30, 0, -128}};
}

// Walks the lap in steps of spacing, which must be above zero or the loop never ends. Each step
// shifts forward by up to half a spacing, so with 14 the first two props fall within 0 to 7 and 14
// to 21. The order of the random draws is part of the layout: adding or swapping one moves the
// props after it.
void Scatter(const Spline& s, float minOffset, float maxOffset, float spacing, int seed,
             const std::function<void(const Vector3&, int)>& place) {
    kv::RandomStream rnd(static_cast<uint64_t>(seed));
    for (float d = 0.0f; d < s.length(); d += spacing) {
        SplineFrame f = s.FrameAt(d + rnd.Range(0.0f, spacing * 0.5f));
        float side = rnd.Value() < 0.5f ? -1.0f : 1.0f;
        float off = rnd.Range(minOffset, maxOffset) * side;
        place(f.position + f.right * off, static_cast<int>(rnd.Range(0, 1 << 20)));
    }
}

}  // namespace

GameObject* BuildDemoTrack(int theme, bool night, GameObject* parent, Spline* outSpline) {
    Spline spline(CircuitPoints(), true);
    // Copied out so the caller can follow the same centre line the road is built on.
    if (outSpline) *outSpline = spline;
    GameObject* root = GameObject::Create("Track", parent ? parent->transform() : nullptr);
    RoadOptions road;
    Surface ground = theme == 1 ? Surface::Sand : theme == 2 ? Surface::Concrete : Surface::Grass;
    road.runoffSurface = theme == 1 ? Surface::Sand : theme == 2 ? Surface::Concrete : Surface::Gravel;
    // Slightly below the spline's y of 0, so the ground does not share a plane with a road laid at
    // that height.
    BuildGround({60, -0.04f, 0}, 900.0f, ground, root);
    BuildRoad(spline, road, root);
    // Distance from the centre line to the outer rim of the runoff. Barriers stand 0.5 beyond it,
    // and roadside props use larger offsets to stay behind them.
    float edge = road.width * 0.5f + road.kerbWidth + road.runoff;
    BarrierStyle barrier = theme == 2 ? BarrierStyle::Concrete : BarrierStyle::Armco;
    BuildBarrier(spline, edge + 0.5f, theme == 2 ? 1.1f : 0.8f, barrier, root);
    BuildBarrier(spline, -edge - 0.5f, theme == 2 ? 1.1f : 0.8f,
                 theme == 0 ? BarrierStyle::TyreWall : barrier, root);
    BuildStartLine(spline, 40.0f, road.width, root);
    // Grandstands along the main straight, facing the road.
    for (int i = 0; i < 3; ++i) BuildGrandstand({-edge - 3.0f, 0, -40.0f + i * 30.0f}, -90.0f, 26.0f, root);
    for (int i = 0; i < 6; ++i) {
        SplineFrame f = spline.FrameAt(90.0f + i * 110.0f);
        Vector3 at = f.position + f.right * (edge + 3.0f);
        // Yaw of the direction opposite to right, which points from the billboard back to the
        // road. Where right is +x this is atan2(-1, 0), or -90 degrees.
        float yaw = std::atan2(-f.right.x, -f.right.z) * kv::Mathf::Rad2Deg;
        BuildBillboard(at, yaw, i, root);
    }
    // Cones lining the hairpin apex.
    for (int i = 0; i < 10; ++i) {
        SplineFrame f = spline.FrameAt(260.0f + i * 4.0f);
        BuildCone(f.position + f.right * (road.width * 0.5f + road.kerbWidth + 0.6f), root);
    }
    if (theme == 1) {
        Scatter(spline, edge + 4.0f, edge + 30.0f, 14.0f, 5,
                [&](const Vector3& p, int s) { BuildPalmTree(p, 7.0f + (s % 5), s, root); });
        // Placed in world coordinates, not along the spline: z runs from -120 to 76 at x = 170,
        // outside the circuit's largest x of 130.
        for (int i = 0; i < 8; ++i)
            BuildBuilding({170.0f, 0, -120.0f + i * 28.0f}, {10, 5, 10}, 3, night, root);
    } else if (theme == 2) {
        kv::RandomStream rnd(9);
        Scatter(spline, edge + 12.0f, edge + 40.0f, 18.0f, 7, [&](const Vector3& p, int s) {
            // Braces evaluate their items left to right, so the three size draws keep a fixed
            // order.
            BuildBuilding(p, {rnd.Range(12.0f, 20.0f), rnd.Range(14.0f, 48.0f), rnd.Range(12.0f, 20.0f)},
                          s % 3, night, root);
        });
        // 24 lamps 30 apart reach distance 690, about one lap.
        for (int i = 0; i < 24; ++i) {
            SplineFrame f = spline.FrameAt(i * 30.0f);
            float yaw = std::atan2(-f.right.x, -f.right.z) * kv::Mathf::Rad2Deg;
            BuildStreetLamp(f.position + f.right * (edge + 1.5f), yaw, night, root);
        }
    } else {
        Scatter(spline, edge + 6.0f, edge + 40.0f, 12.0f, 3,
                [&](const Vector3& p, int s) { BuildRoundTree(p, 5.0f + (s % 4), s, root); });
    }
    return root;
}

}  // namespace content

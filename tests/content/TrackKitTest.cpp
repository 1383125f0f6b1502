// Track building: the spline closes and is measured right, the road is as wide as asked around
// the centre line, barriers stand where asked, and the demo circuit is a full scene.
#include <gtest/gtest.h>

#include "content/TrackKit.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

using namespace kv;
using namespace content;

TEST(TrackKit, SplineClosesAndIsMeasuredByDistance) {
    // Through the corners of a square of side 100, bulging a little outside its 400 m outline.
    Spline s({{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}}, true);
    EXPECT_GT(s.length(), 400.0f);
    EXPECT_LT(s.length(), 450.0f);
    // Four points on a closed curve make four segments, so a quarter of the way round is the
    // second point.
    EXPECT_EQ(s.Point(0.25f), Vector3(100, 0, 0)) << "it passes through its points";
    EXPECT_EQ(s.FrameAt(0.0f).position, s.FrameAt(s.length()).position);
    auto frames = s.Sample(5.0f);
    for (size_t i = 1; i < frames.size(); ++i) {
        float step = (frames[i].position - frames[i - 1].position).magnitude();
        // N frames bound N - 1 gaps, so the expected step is the length over that count, which
        // need not be exactly the 5 m asked for. The tolerance allows for chords being shorter
        // than the curve between two frames.
        EXPECT_NEAR(step, s.length() / (frames.size() - 1), 0.15f) << "even spacing";
        EXPECT_NEAR(frames[i].right.y, 0.0f, 1e-5f);
        EXPECT_NEAR(Vector3::Dot(frames[i].right, frames[i].forward), 0.0f, 1e-3f);
    }
    Spline open({{0, 0, 0}, {0, 0, 50}}, false);
    EXPECT_NEAR(open.length(), 50.0f, 0.01f);
}

TEST(TrackKit, RoadAndBarriersFollowTheCentreLine) {
    World world;
    // A straight line along z from the origin makes x the sideways offset, so bounds and vertices
    // can be compared with the widths directly.
    Spline s({{0, 0, 0}, {0, 0, 200}}, false);
    RoadOptions o;
    o.width = 10.0f;
    o.kerbWidth = 1.0f;
    o.runoff = 4.0f;
    GameObject* road = BuildRoad(s, o, nullptr);
    auto* r = road->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sharedMesh()->subMeshCount(), 3) << "asphalt, kerbs, run-off";
    // Road, kerbs and run-off on both sides come to 10 + 2 * (1 + 4) = 20 m.
    EXPECT_NEAR(r->bounds().size().x, 10.0f + 2 * (1.0f + 4.0f), 0.05f);
    const auto& asphalt = r->sharedMesh()->GetTriangles(0);
    // Only the vertices that the asphalt's triangles use are checked, against half of the 10 m
    // width.
    for (uint32_t i : asphalt) EXPECT_LE(std::fabs(r->sharedMesh()->vertices()[i].x), 5.0f + 1e-4f);
    GameObject* barrier = BuildBarrier(s, 9.0f, 1.0f, BarrierStyle::Armco, nullptr);
    Bounds b = barrier->GetComponent<MeshRenderer>()->bounds();
    EXPECT_NEAR(b.min().x, 9.0f, 0.01f) << "its face at the offset";
    EXPECT_NEAR(b.max().y, 1.0f, 0.01f);
}

TEST(TrackKit, DemoCircuitsAreFullScenes) {
    for (int theme = 0; theme < 3; ++theme) {
        World world;
        // The spline starts empty and is filled by the track builder through the pointer, so its
        // length can be checked afterwards.
        Spline spline({});
        GameObject* track = BuildDemoTrack(theme, theme == 2, nullptr, &spline);
        int triangles = 0;
        for (MeshRenderer* r : track->GetComponentsInChildren<MeshRenderer>())
            triangles += r->sharedMesh()->triangleCount();
        EXPECT_GT(spline.length(), 500.0f) << theme;
        EXPECT_GT(triangles, 10000) << theme;
        EXPECT_LT(triangles, 60000) << theme;
    }
}

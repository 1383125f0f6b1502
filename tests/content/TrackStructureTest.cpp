// Every track of the careers and the free-ride map, built in a physics world and checked as the
// race reads it: a closed route of the catalogue's length, grid slots on the road and apart, route
// nodes on the road with open sky above, walls without a gap, gates across the road, and a brake
// zone before every tight bend. Also: no two tracks of a theme share a layout, and a broken track
// file names the file and the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/TrackBuilder.h"
#include "content/TrackDesc.h"
#include "content/TrackLayout.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

using namespace content;
using kv::Vector3;

namespace {

// A label of 1000 m accepts a route from 970 to 1030 m.
constexpr float kLengthTolerance = 0.03f;  // share of the catalogue's label
constexpr float kOnRoad = 1.0f;            // m: a ray down meets the road this close
constexpr float kWallMargin = 1.0f;        // m beyond the barrier offset
constexpr float kSlotApart = 4.0f;         // m between grid slots
constexpr float kSlotClearOfWall = 2.5f;   // m
constexpr float kMinBrakeLead = 15.0f;     // m of brake zone before a tight bend starts
constexpr float kBendRunFactor = 1.25f;    // a bend's run of nodes: radius below this times the limit
constexpr float kLayoutsApart = 15.0f;     // m, root-mean-square distance between two layouts
constexpr float kMaxGradientPercent = 12.0f;
constexpr float kMinTrackRadius = 20.0f;  // m

struct TrackCase {
    TrackTheme theme;
    int level;  // 0: the free-ride map
};

// The theme's key and the level are joined without a separator, since the test framework wants
// parameter names that are unique and free of spaces and punctuation.
std::string CaseName(const ::testing::TestParamInfo<TrackCase>& info) {
    return std::string(ThemeKey(info.param.theme)) + std::to_string(info.param.level);
}

// Three themes of twenty levels and the free-ride map make 61 cases.
std::vector<TrackCase> AllTracks() {
    std::vector<TrackCase> out;
    for (TrackTheme t : {TrackTheme::Stadium, TrackTheme::Beach, TrackTheme::City})
        for (int level = 1; level <= 20; ++level) out.push_back({t, level});
    out.push_back({TrackTheme::FreeRide, 0});
    return out;
}

// Each theme's file is read on first use and kept for the rest of the program, so pointers into a
// set stay valid from one test to the next. A theme is marked as loaded even when reading fails,
// so the error is reported once and the file is not read again. The arrays hold four entries,
// which bounds the theme's numeric value.
const TrackSet& Set(TrackTheme theme) {
    static TrackSet sets[4];
    static bool loaded[4] = {};
    size_t i = static_cast<size_t>(theme);
    if (!loaded[i]) {
        std::string error;
        EXPECT_TRUE(LoadTrackSet(TrackFileFor(theme), &sets[i], &error)) << error;
        loaded[i] = true;
    }
    return sets[i];
}

// The catalogue's length label of a level, in metres (0 for the free ride, which has none).
float LabelMetres(TrackTheme theme, int level) {
    // Leaving here also keeps level 0 away from the index below, where level - 1 would turn into a
    // huge unsigned number.
    if (theme == TrackTheme::FreeRide) return 0.0f;
    std::ifstream in(kv::Assets::Path("careers.json"));
    nlohmann::json careers = nlohmann::json::parse(in);
    // Levels count from 1 and the array from 0.
    std::string label = careers[ThemeKey(theme)][static_cast<size_t>(level - 1)]["trackLength"];
    // The conversion reads the leading number and stops at the unit, so "1.8 km" becomes 1800 and
    // "950 m" stays 950. A label has to begin with its number.
    float value = std::stof(label);
    return label.find("km") != std::string::npos ? value * 1000.0f : value;
}

// Distance from a to b going forwards round a lap of length L.
float Ahead(float a, float b, float length) {
    // The wrap makes a stretch across the lap's end come out positive: on a 1000 m lap, from 990
    // to 5 is 15 m, not -985.
    return WrapDistance(b - a, length);
}

// Every case builds its track afresh: the description is found in the shared set, laid out as
// plain data, then turned into objects in a physics world. The tests compare these three stages
// with each other. The world is declared first, so it exists before the track is built and is
// destroyed after the members that follow it.
class TrackStructure : public ::testing::TestWithParam<TrackCase> {
protected:
    kv::World world;
    const TrackDesc* desc = nullptr;
    TrackLayout layout;
    TrackObjects track;

    void SetUp() override {
        // Physics settings are static and outlive a world, so they are reset before each track and
        // again in TearDown.
        kv::Physics::ResetToDefaults();
        world.AddSubsystem<kv::PhysicsWorld>();
        const TrackSet& set = Set(GetParam().theme);
        // The pointer refers into the set that is kept for the whole program, so it stays valid
        // after this function. If no level matches, the fatal check below ends the set-up and the
        // test body does not run.
        for (const TrackDesc& d : set.levels)
            if (d.level == GetParam().level) desc = &d;
        ASSERT_NE(desc, nullptr) << "no description for this level";
        layout = LayOutTrack(*desc);
        track = BuildTrack(*desc, layout, GetParam().theme, kv::GameObject::Create("Track"));
        world.Frame(kv::Time::kFixedStep);  // colliders in place
    }
    void TearDown() override { kv::Physics::ResetToDefaults(); }

    // The solid collider a ray meets (triggers ignored), or null.
    const kv::Collider* Cast(const Vector3& from, const Vector3& dir, float reach,
                             float* distance = nullptr) {
        kv::RaycastHit hit;
        if (!kv::Physics::Raycast(from, dir, hit, reach, kv::Physics::DefaultRaycastLayers,
                                  kv::QueryTriggerInteraction::Ignore))
            return nullptr;
        // The distance is written on a hit only, which is why callers start theirs at zero and
        // check the collider's name as well.
        if (distance) *distance = hit.distance;
        return hit.collider;
    }
    // A miss becomes a name too, so one comparison covers both hitting the wrong thing and hitting
    // nothing, and a failure prints what was met.
    static std::string NameOf(const kv::Collider* c) { return c ? c->gameObject()->name : "nothing"; }
    // The result is signed, positive to the right of the centre line. It is measured against the
    // frame at the pose's own distance, so that distance and the position must belong together;
    // callers take the absolute value.
    float Lateral(const TrackPose& p) const {
        SplineFrame f = layout.spline.FrameAt(p.distance);
        return Vector3::Dot(p.position - f.position, f.right);
    }
};

TEST_P(TrackStructure, RouteIsClosedEvenlySpacedAndAsLongAsItsLabel) {
    const auto& nodes = layout.nodes;
    ASSERT_GE(nodes.size(), 8u);
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The modulo closes the loop: with 100 nodes, node 99 is measured against node 0.
        float gap = (nodes[(i + 1) % nodes.size()].position - nodes[i].position).magnitude();
        SCOPED_TRACE("after node " + std::to_string(i));
        EXPECT_GE(gap, 10.0f);
        EXPECT_LE(gap, 15.0f) << "the last node leads back to the first like every other";
    }
    // Measuring forwards from the line also works when the line lies near the end of the lap and
    // node 0 just past it.
    EXPECT_LE(Ahead(desc->startLine, nodes.front().distance, layout.spline.length()), 15.0f)
        << "node 0 lies just after the line";
    EXPECT_EQ(track.path->transform()->childCount(), static_cast<int>(nodes.size()))
        << "the path container holds the nodes and nothing else";
    float label = LabelMetres(GetParam().theme, GetParam().level);
    if (label > 0.0f) {
        EXPECT_NEAR(layout.routeLength, label, label * kLengthTolerance);
    }
    EXPECT_GE(layout.minRadius, kMinTrackRadius);
    EXPECT_LE(layout.maxGradient, kMaxGradientPercent);
}

TEST_P(TrackStructure, GridSlotsLieOnTheRoadApartAndClearOfTheWalls) {
    ASSERT_GE(layout.grid.size(), 8u);
    EXPECT_EQ(track.spawn->transform()->childCount(), static_cast<int>(layout.grid.size()));
    for (size_t i = 0; i < layout.grid.size(); ++i) {
        const TrackPose& slot = layout.grid[i];
        SCOPED_TRACE("slot " + std::to_string(i + 1));
        float down = 0.0f;
        // The ray starts half a metre above the slot, so it does not begin on the surface it
        // should meet. That height is taken off again below: a hit at 0.6 m means the road lies
        // 0.1 m under the slot.
        const kv::Collider* under = Cast(slot.position + Vector3::up * 0.5f, Vector3::down, 2.0f, &down);
        EXPECT_EQ(NameOf(under), "RoadSurface");
        EXPECT_LE(down - 0.5f, kOnRoad);
        EXPECT_LE(std::fabs(Lateral(slot)), layout.halfRoad - 1.0f) << "on the asphalt";
        // Room to the nearer wall is the barrier's offset less the slot's own: a barrier at 10 m
        // and a slot 3 m off centre leave 7 m.
        EXPECT_GE(layout.barrierOffset - std::fabs(Lateral(slot)), kSlotClearOfWall);
        EXPECT_GT(Ahead(slot.distance, desc->startLine, layout.spline.length()), 0.0f) << "behind the line";
        // Starting at i + 1 compares each pair once and never a slot with itself.
        for (size_t j = i + 1; j < layout.grid.size(); ++j)
            EXPECT_GE((layout.grid[j].position - slot.position).magnitude(), kSlotApart)
                << "and slot " << j + 1;
    }
}

TEST_P(TrackStructure, NodesLieOnTheRoadWithOpenSkyAndWallsEitherSide) {
    for (size_t i = 0; i < layout.nodes.size(); ++i) {
        const Vector3 at = layout.nodes[i].position;
        SCOPED_TRACE("node " + std::to_string(i));
        float down = 0.0f;
        // The limit is built into the reach: road lying more than 1 m below the node is not met at
        // all and reads as "nothing".
        EXPECT_EQ(NameOf(Cast(at + Vector3::up * 0.5f, Vector3::down, 0.5f + kOnRoad, &down)), "RoadSurface");
        // Starting 0.1 m up keeps the road under the node out of the upward ray.
        EXPECT_EQ(NameOf(Cast(at + Vector3::up * 0.1f, Vector3::up, kClearHeight)), "nothing")
            << "8 m clear above the node";
        // Turning the x axis by the node's rotation gives the road's own right, so the ray must
        // meet the wall named for that side. A gap, a wall too far out or a swapped pair shows up
        // as a different name.
        Vector3 right = layout.nodes[i].rotation * Vector3::right;
        const Vector3 chest = at + Vector3::up * 1.0f;
        EXPECT_EQ(NameOf(Cast(chest, right, layout.barrierOffset + kWallMargin)), "WallRight");
        EXPECT_EQ(NameOf(Cast(chest, -right, layout.barrierOffset + kWallMargin)), "WallLeft");
    }
}

TEST_P(TrackStructure, GatesAndTheFinishLineSpanTheRoad) {
    // This is a copy, so adding the checkpoints and the finish line leaves the track's own list as
    // it was, and one loop can hold all of them to the same rules.
    std::vector<kv::GameObject*> gates = track.speedTraps;
    gates.insert(gates.end(), track.checkpoints.begin(), track.checkpoints.end());
    gates.push_back(track.finishLine);
    EXPECT_EQ(track.finishLine->tag, "FinishLine");
    EXPECT_GE(track.checkpoints.size(), 3u);
    EXPECT_GE(track.speedTraps.size(), 1u);
    for (kv::GameObject* g : gates) {
        SCOPED_TRACE(g->name);
        auto* box = g->GetComponent<kv::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        // A road 6 m to each side with 1 m kerbs would need a box at least 14 m wide.
        EXPECT_GE(box->size().x, 2.0f * (layout.halfRoad + kKerbWidth)) << "wider than the road and kerbs";
        EXPECT_GE(box->size().y, 2.0f) << "tall enough for a rider";
        // Across the road: centred on the centre line and facing along it.
        float best = 1e9f, facing = 0.0f;
        // Samples about 1 m apart put the nearest one within roughly half a metre along the line,
        // so the 0.8 m limit below leaves some 0.6 m for being off centre. A facing above 0.95
        // means within about 18 degrees of the road's direction.
        for (const SplineFrame& f : layout.spline.Sample(1.0f)) {
            float d = (f.position - g->transform()->position()).magnitude();
            if (d < best) best = d, facing = Vector3::Dot(f.forward, g->transform()->forward());
        }
        EXPECT_LT(best, 0.8f);
        EXPECT_GT(facing, 0.95f);
    }
}

TEST_P(TrackStructure, ABrakeZonePrecedesEveryTightBend) {
    const float length = layout.spline.length();
    const size_t n = layout.nodes.size();
    // A bend is a run of nodes curving more than a gentle sweep, with at least one node tighter
    // than the limit; the measure through three nodes wavers, hence the wider bound of the run.
    auto radius = [&](size_t i) {
        // Adding n before taking 1 away keeps the unsigned index from wrapping below zero at node
        // 0.
        return TurnRadius(layout.nodes[(i + n - 1) % n].position, layout.nodes[i % n].position,
                          layout.nodes[(i + 1) % n].position);
    };
    // With a limit of 40 m, for example, a run would take in nodes below 50 m but count as tight
    // only if one of them fell below 40 m.
    const float sweep = kBrakeZoneRadius * kBendRunFactor;
    // Starting on open road keeps a bend that crosses node 0 in one piece. If no node is open, the
    // search ends at n, and the modulo below brings it back to node 0.
    size_t first = 0;
    while (first < n && radius(first) < sweep) ++first;  // start outside any bend
    for (size_t k = 0; k < n; ++k) {
        size_t i = (first + k) % n;
        // Only the first node of a run passes: it is inside the bend while the node before it is
        // not.
        if (radius(i) >= sweep || radius(i + n - 1) < sweep) continue;
        float tightest = 1e9f;
        // The index may run past n so that a bend can go on across the lap's end; the second
        // condition stops it after one full lap.
        for (size_t j = i; radius(j % n) < sweep && j < i + n; ++j)
            tightest = std::min(tightest, radius(j % n));
        if (tightest >= kBrakeZoneRadius) continue;
        const auto& node = layout.nodes[i];
        SCOPED_TRACE("bend from node " + std::to_string(i));
        bool covered = false;
        for (const TrackBrakeZone& z : desc->brakeZones) {
            // The lead is the way from the zone's start to the bend's first node, and that node
            // must still lie inside the zone. For a zone from 200 to 300 m, a bend at 280 has a
            // lead of 80 and is covered; one at 210 has too little, and one at 310 lies beyond the
            // zone.
            float lead = Ahead(z.from, node.distance, length);
            covered = covered || (lead >= kMinBrakeLead && lead <= z.to - z.from);
        }
        EXPECT_TRUE(covered) << "at " << node.distance << " m, radius " << tightest << " m";
    }
    EXPECT_EQ(track.brakeZones.size(), desc->brakeZones.size());
    for (kv::GameObject* z : track.brakeZones) EXPECT_TRUE(z->GetComponent<kv::BoxCollider>()->isTrigger());
    for (kv::GameObject* t : track.nitroTriggers) EXPECT_EQ(t->tag, "NitroTrigger");
}

TEST_P(TrackStructure, CameraPostsAndTheMinimapFrameTheTrack) {
    EXPECT_GE(layout.cameraPosts.size(), 8u);
    EXPECT_LE(layout.cameraPosts.size(), 12u);
    EXPECT_EQ(track.cinematic->transform()->childCount(), static_cast<int>(layout.cameraPosts.size()));
    const Vector3 centre = (layout.boundsMin + layout.boundsMax) * 0.5f;
    for (const SplineFrame& f : layout.spline.Sample(10.0f)) {
        // The map size counts as half the side of a square: a size of 300 must reach every sampled
        // point within 300 m of the camera in x and in z.
        EXPECT_LE(std::fabs(f.position.x - layout.miniCamPos.x), static_cast<float>(layout.miniMapSize));
        EXPECT_LE(std::fabs(f.position.z - layout.miniCamPos.z), static_cast<float>(layout.miniMapSize));
    }
    EXPECT_GT(layout.miniCamPos.y, layout.boundsMax.y);
    EXPECT_NEAR(layout.miniCamPos.x, centre.x, 1e-3f);
}

// Each of the six parameterised tests above runs once for every track, 366 runs in all.
INSTANTIATE_TEST_SUITE_P(EveryTrack, TrackStructure, ::testing::ValuesIn(AllTracks()), CaseName);

// Two layouts differ when their centre lines, each resampled from its line and centred on its
// middle, lie well apart on average.
float LayoutDistance(const TrackDesc& a, const TrackDesc& b) {
    constexpr int kSamples = 64;
    auto shape = [](const TrackDesc& d) {
        Spline s(d.points, true);
        std::vector<Vector3> pts;
        Vector3 mid = Vector3::zero;
        for (int i = 0; i < kSamples; ++i) {
            // Samples lie at equal shares of the lap counted from the start line, so sample i of
            // one track matches sample i of another whatever their lengths. The product is a float
            // before the division, so no share is rounded down to a whole number.
            Vector3 p = s.FrameAt(d.startLine + s.length() * i / kSamples).position;
            // Heights are dropped, so two tracks with the same plan count as alike even if their
            // hills differ.
            p.y = 0.0f;
            pts.push_back(p);
            mid += p / static_cast<float>(kSamples);
        }
        // Taking the middle away makes a layout that was merely moved elsewhere count as the same.
        // Turning or scaling is not evened out.
        for (Vector3& p : pts) p -= mid;
        return pts;
    };
    std::vector<Vector3> pa = shape(a), pb = shape(b);
    float sum = 0.0f;
    for (int i = 0; i < kSamples; ++i) sum += (pa[i] - pb[i]).sqrMagnitude();
    return std::sqrt(sum / kSamples);
}

TEST(TrackLayouts, NoTwoTracksOfAThemeShareALayout) {
    for (TrackTheme t : {TrackTheme::Stadium, TrackTheme::Beach, TrackTheme::City}) {
        const TrackSet& set = Set(t);
        ASSERT_EQ(set.levels.size(), 20u);
        // Twenty levels give 190 pairs for each theme.
        for (size_t i = 0; i < set.levels.size(); ++i)
            for (size_t j = i + 1; j < set.levels.size(); ++j) {
                SCOPED_TRACE(std::string(ThemeKey(t)) + " " + std::to_string(i + 1) + " and " +
                             std::to_string(j + 1));
                EXPECT_GT(LayoutDistance(set.levels[i], set.levels[j]), kLayoutsApart);
            }
    }
}

TEST(TrackFiles, ABrokenFileNamesTheFileAndTheLevel) {
    // This level is valid and comes first in every file below, so the parser has to get past it,
    // and an error that names level 2 must come from the level that really fails.
    const std::string good = R"({"level": 1, "name": "A", "roadWidth": 12, "runoffWidth": 4, "startLine": 10,
        "points": [[0,0,0],[50,0,0],[100,0,0],[100,0,50],[100,0,100],[50,0,100],[0,0,100],[0,0,50]]})";
    // Each case breaks the second level in its own way, and the last field is a piece of text that
    // the error must contain.
    struct Case {
        const char* what;
        std::string level;  // the second level of the file
        const char* says;
    };
    const Case cases[] = {
        {"too few points", R"({"level": 2, "name": "B", "roadWidth": 12, "runoffWidth": 4, "startLine": 10,
            "points": [[0,0,0],[1,0,0]]})",
         "control points"},
        {"a road too narrow", R"({"level": 2, "name": "B", "roadWidth": 2, "runoffWidth": 4, "startLine": 10,
            "points": [[0,0,0],[50,0,0],[100,0,0],[100,0,50],[100,0,100],[50,0,100],[0,0,100],[0,0,50]]})",
         "\"roadWidth\""},
        {"an unknown sky", R"({"level": 2, "name": "B", "roadWidth": 12, "runoffWidth": 4, "startLine": 10,
            "sky": "dusk",
            "points": [[0,0,0],[50,0,0],[100,0,0],[100,0,50],[100,0,100],[50,0,100],[0,0,100],[0,0,50]]})",
         "\"sky\""},
        {"a brake zone backwards", R"({"level": 2, "name": "B", "roadWidth": 12, "runoffWidth": 4,
            "startLine": 10, "brakeZones": [{"from": 100, "to": 50, "targetSpeed": 40}],
            "points": [[0,0,0],[50,0,0],[100,0,0],[100,0,50],[100,0,100],[50,0,100],[0,0,100],[0,0,50]]})",
         "brake zone"},
        {"an unknown decoration set", R"({"level": 2, "name": "B", "roadWidth": 12, "runoffWidth": 4,
            "startLine": 10, "decor": "jungle",
            "points": [[0,0,0],[50,0,0],[100,0,0],[100,0,50],[100,0,100],[50,0,100],[0,0,100],[0,0,50]]})",
         "\"decor\""},
        {"a gate beyond the lap", R"({"level": 2, "name": "B", "roadWidth": 12, "runoffWidth": 4,
            "startLine": 10, "checkpoints": [{"at": 9000, "timeToAdd": 10}],
            "points": [[0,0,0],[50,0,0],[100,0,0],[100,0,50],[100,0,100],[50,0,100],[0,0,100],[0,0,50]]})",
         "\"at\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackSet set;
        std::string error;
        std::string text = R"({"theme": "beach", "levels": [)" + good + "," + c.level + "]}";
        EXPECT_FALSE(ParseTrackSet(text, "beach.json", &set, &error));
        EXPECT_NE(error.find("beach.json"), std::string::npos) << error;
        EXPECT_NE(error.find("level 2 (\"B\")"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    TrackSet set;
    std::string error;
    // The valid level parses on its own, which shows that the failures above came from the second
    // level and not from this one or the wrapper around it.
    EXPECT_TRUE(ParseTrackSet(R"({"theme": "beach", "levels": [)" + good + "]}", "beach.json", &set, &error))
        << error;
    // Text that is not JSON has no level to name, so only the file is expected in the message.
    EXPECT_FALSE(ParseTrackSet("{not json", "beach.json", &set, &error));
    EXPECT_NE(error.find("beach.json"), std::string::npos);
}

}  // namespace

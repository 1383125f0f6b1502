/*
 * Turns a track description and its computed layout into a tree of game objects. BuildTrack makes
 * the colliders first, then the drawn road, banks and start gantry, then the triggers and marker
 * objects the race uses, and last the scenery. Collision and drawing are separate meshes sampled
 * from the same spline, so a change to widths or heights has to be considered in both. Handles to
 * the race objects are gathered in the returned TrackObjects.
 */
#include "content/TrackBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "content/TrackKit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace content {

using kv::Color;
using kv::GameObject;
using kv::MeshBuilder;
using kv::Quaternion;
using kv::Vector3;

namespace {

constexpr float kSurfaceStep = 2.0f;         // m between cross sections of the collision mesh
constexpr float kRoadLift = 0.03f;           // m the drawn road sits above its collider (no z-fighting)
constexpr float kWallFoot = 0.5f;            // m of wall below the road (no gap where the road dips)
constexpr float kDrawnBarrierHeight = 0.9f;  // m
constexpr float kGateDepth = 3.0f;           // m of trigger along the road
constexpr float kNitroDepth = 2.0f;          // m
constexpr float kZoneHeight = 6.0f;          // m
constexpr float kGantryBeam = 9.0f;          // m above the road: above the clear space of the nodes
constexpr float kSafetyDepth = 2.0f;         // m below the ground: the slab that catches anything
constexpr float kSafetyMargin = 400.0f;      // m beyond the track's bounds

// Creates the object under its parent first and then sets its pose. Poses are world poses, so a
// child can be given a layout pose directly even when its parent is moved or turned.
GameObject* Obj(const std::string& name, GameObject* parent, const Vector3& pos = Vector3::zero,
                const Quaternion& rot = Quaternion::identity) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->transform()->SetPosition(pos);
    go->transform()->SetRotation(rot);
    return go;
}

// Pads the number with zeros to the given width, so ("Waypoint", 7, 3) gives "Waypoint 007". Text
// beyond 63 characters is cut off.
std::string Numbered(const char* stem, int n, int width) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %0*d", stem, width, n);
    return buf;
}

// Materials are shared by key and the colour counts only on the first call: a later call with the
// same key and another colour gets the first material back. Use a new key for a new colour.
std::shared_ptr<kv::Material> Paint(const std::string& key, const Color& c) {
    static std::map<std::string, std::shared_ptr<kv::Material>> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto m = std::make_shared<kv::Material>(kv::Shader::Lit());
    m->name = key;
    m->SetColor(c);
    m->SetFloat("_Glossiness", 0.35f);
    return cache[key] = m;
}

// A box trigger across the road at a pose; its centre is lifted so it stands on the road.
GameObject* Trigger(const std::string& name, GameObject* parent, const TrackPose& pose, const Vector3& size,
                    const char* tag = nullptr) {
    GameObject* go = Obj(name, parent, pose.position, pose.rotation);
    auto* box = go->AddComponent<kv::BoxCollider>();
    box->SetSize(size);
    // The object's origin stays on the road and only the box moves up by half its height, so its
    // underside is level with the pose.
    box->SetCenter({0.0f, size.y * 0.5f, 0.0f});
    box->SetIsTrigger(true);
    if (tag) go->tag = tag;
    return go;
}

// Rows of vertices across the track (left to right), one row per cross section; two clockwise
// triangles per cell seen from above.
std::vector<int> GridIndices(int cols, int rows) {
    std::vector<int> idx;
    for (int j = 0; j + 1 < rows; ++j)
        for (int i = 0; i + 1 < cols; ++i) {
            int a = j * cols + i, b = a + 1, c = a + cols, d = c + 1;
            idx.insert(idx.end(), {a, c, d, a, d, b});
        }
    return idx;
}

void RoadCollider(const TrackLayout& t, GameObject* root) {
    std::vector<SplineFrame> frames = t.spline.Sample(kSurfaceStep);
    // Five points per cross section, matching the 5 columns passed to GridIndices below. The outer
    // points lie 0.5 m beyond the barriers, so the surface runs on under the walls and leaves no
    // slit at their foot.
    const float offsets[] = {-t.barrierOffset - 0.5f, -t.halfRoad, 0.0f, t.halfRoad, t.barrierOffset + 0.5f};
    std::vector<Vector3> v;
    for (const SplineFrame& f : frames)
        for (float o : offsets) v.push_back(f.position + f.right * o);
    Obj("RoadSurface", root)
        ->AddComponent<kv::MeshCollider>()
        ->SetTriangles(std::move(v), GridIndices(5, static_cast<int>(frames.size())));
}

// Each cross section adds a foot and a top vertex, so the grid has 2 columns that run upwards
// instead of across. The height is kWallHeight and does not depend on the height of the drawn
// barrier.
void WallColliders(const TrackLayout& t, GameObject* root) {
    std::vector<SplineFrame> frames = t.spline.Sample(kSurfaceStep);
    GameObject* walls = Obj("Walls", root);
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vector3> v;
        for (const SplineFrame& f : frames) {
            Vector3 p = f.position + f.right * (side * t.barrierOffset);
            v.push_back(p + Vector3::down * kWallFoot);
            v.push_back(p + Vector3::up * kWallHeight);
        }
        Obj(side < 0 ? "WallLeft" : "WallRight", walls)
            ->AddComponent<kv::MeshCollider>()
            ->SetTriangles(std::move(v), GridIndices(2, static_cast<int>(frames.size())));
    }
}

// A flat box under the whole track. Its centre is lowered by half its depth plus 0.05, which puts
// the top face 0.05 m under the ground level, clear of the road collider at the track's lowest
// point.
void SafetyGround(const TrackLayout& t, GameObject* root) {
    Vector3 size = t.boundsMax - t.boundsMin;
    Vector3 centre = (t.boundsMax + t.boundsMin) * 0.5f;
    float ground = TrackGroundLevel(t);
    GameObject* go = Obj("SafetyGround", root, {centre.x, ground - kSafetyDepth * 0.5f - 0.05f, centre.z});
    // The margin is added to the full size, so the slab reaches 200 m past the bounds on each
    // side.
    go->AddComponent<kv::BoxCollider>()->SetSize(
        {size.x + kSafetyMargin, kSafetyDepth, size.z + kSafetyMargin});
}

// Light run-off tiles glare in the sun; sand and paving take a darker tint.
std::shared_ptr<kv::Material> RunoffMaterial(Surface surface) {
    static std::map<int, std::shared_ptr<kv::Material>> cache;
    // A reference to the map entry, so the assignment below fills the cache; a missing entry
    // starts as null.
    auto& m = cache[static_cast<int>(surface)];
    if (m) return m;
    // Copies the shared surface material before tinting it; setting the colour on the original
    // would tint every other object that uses it.
    m = std::make_shared<kv::Material>(*SurfaceMaterial(surface));
    if (surface == Surface::Sand) m->SetColor(Color(0.72f, 0.62f, 0.45f));
    if (surface == Surface::Concrete) m->SetColor(Color(0.6f, 0.6f, 0.62f));
    return m;
}

// Names must match exactly. Any other name, including an empty one, gives Armco.
BarrierStyle StyleOf(const std::string& name) {
    if (name == "TyreWall") return BarrierStyle::TyreWall;
    if (name == "Concrete") return BarrierStyle::Concrete;
    return BarrierStyle::Armco;
}

void DrawnRoad(const TrackDesc& d, const TrackLayout& t, GameObject* geometry) {
    RoadOptions road;
    road.width = d.roadWidth;
    road.kerbWidth = kKerbWidth;
    road.runoff = d.runoffWidth + kBarrierGap;
    road.runoffSurface = d.runoff;
    // Road and barriers hang under one raised parent, so the lift is applied in one place and the
    // colliders stay at the true road height.
    GameObject* lifted = Obj("RoadLook", geometry, {0.0f, kRoadLift, 0.0f});
    GameObject* drawn = BuildRoad(t.spline, road, lifted);
    // Replaces the materials to bring in the tinted run-off. Their order has to follow the
    // submeshes of the road mesh: asphalt, kerb, run-off.
    if (auto* r = drawn->GetComponent<kv::MeshRenderer>())
        r->SetSharedMaterials(
            {SurfaceMaterial(Surface::Asphalt), SurfaceMaterial(Surface::Kerb), RunoffMaterial(d.runoff)});
    BarrierStyle style = StyleOf(d.barrier);
    BuildBarrier(t.spline, t.barrierOffset, kDrawnBarrierHeight, style, lifted);
    // A negative offset lies to the left of the driving direction.
    BuildBarrier(t.spline, -t.barrierOffset, kDrawnBarrierHeight, style, lifted);
}

// Where the road is raised above the ground, a bank slopes from the barriers down to it.
void Embankments(const TrackLayout& t, GameObject* geometry) {
    const float ground = TrackGroundLevel(t);
    std::vector<SplineFrame> frames = t.spline.Sample(4.0f);
    float highest = ground;
    for (const SplineFrame& f : frames) highest = std::max(highest, f.position.y);
    // On a level track the highest frame is only 0.05 m above the ground level, so no bank is
    // built.
    if (highest - ground < 0.3f) return;
    MeshBuilder b;
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vector3> top, foot;
        for (const SplineFrame& f : frames) {
            Vector3 p = f.position + f.right * (side * (t.barrierOffset + 0.5f));
            float drop = p.y - ground;
            top.push_back(p);
            // The bank runs out 1.5 m for each metre of drop, plus 0.5 m: a road 4 m up has its
            // foot 6.5 m further out.
            foot.push_back(Vector3(p.x, ground, p.z) + f.right * (side * (0.5f + drop * 1.5f)));
        }
        // The left edge of the strip is passed first on both sides. On the right that is the top,
        // on the left the foot; without the swap one bank would face downwards.
        if (side > 0)
            b.AddStrip(top, foot, 0.25f);
        else
            b.AddStrip(foot, top, 0.25f);
    }
    GameObject* go = Obj("Embankment", geometry);
    auto* r = go->AddComponent<kv::MeshRenderer>(b.Build("embankment"), SurfaceMaterial(Surface::Concrete));
    r->castShadows = false;
}

// Two pillars beyond the barriers and a beam well above the riders; the mesh sits on obj itself.
void GantryMesh(GameObject* obj, float halfSpan, const Color& beam, const char* key, bool chequered) {
    MeshBuilder g(2);
    g.SetSubmesh(0);
    for (float s : {-1.0f, 1.0f})
        g.AddBox({s * halfSpan, kGantryBeam * 0.5f, 0}, {0.8f, kGantryBeam + 0.8f, 0.8f});
    // The beam spans 9.0 to 9.8 m and the pillars end at 9.4 m inside it. The extra 0.8 m of
    // length brings its ends flush with the pillars' outer faces.
    g.AddBox({0, kGantryBeam + 0.4f, 0}, {halfSpan * 2.0f + 0.8f, 0.8f, 1.0f});
    g.SetSubmesh(1);
    float w = halfSpan * 2.0f;
    // One banner on each side of the beam, 0.02 m in front of its face to avoid z-fighting. They
    // hang 0.6 m below the beam, so the free height is 8.4 m. The texture repeats every 8 m
    // across: a 24 m span gives u = 3.
    g.AddQuad({-halfSpan, kGantryBeam - 0.6f, -0.52f}, {-halfSpan, kGantryBeam + 0.8f, -0.52f},
              {halfSpan, kGantryBeam + 0.8f, -0.52f}, {halfSpan, kGantryBeam - 0.6f, -0.52f}, {0, 0},
              {0, 0.15f}, {w / 8.0f, 0.15f}, {w / 8.0f, 0});
    // The x order is reversed so that this banner faces the other way and its texture is not
    // mirrored.
    g.AddQuad({halfSpan, kGantryBeam - 0.6f, 0.52f}, {halfSpan, kGantryBeam + 0.8f, 0.52f},
              {-halfSpan, kGantryBeam + 0.8f, 0.52f}, {-halfSpan, kGantryBeam - 0.6f, 0.52f}, {0, 0},
              {0, 0.15f}, {w / 8.0f, 0.15f}, {w / 8.0f, 0});
    auto banner =
        chequered ? SurfaceMaterial(Surface::Checker) : Paint(std::string(key) + " banner", beam * 0.8f);
    auto* r = obj->AddComponent<kv::MeshRenderer>();
    r->SetSharedMesh(g.Build(key));
    r->SetSharedMaterials({Paint(key, beam), banner});
}

void StartGantry(const TrackDesc& d, const TrackLayout& t, GameObject* geometry) {
    GameObject* root = Obj("StartGantry", geometry, t.finishLine.position, t.finishLine.rotation);
    GantryMesh(root, t.barrierOffset + 1.2f, Color(0.95f, 0.25f, 0.1f), "start gantry", true);
    MeshBuilder line;
    float hw = d.roadWidth * 0.5f;
    // The line is 2 m deep and lies 0.01 m above the drawn road. Both texture axes use 8 m per
    // repeat (2 / 8 = 0.25), so the checks keep their shape at any road width.
    line.AddQuad({-hw, kRoadLift + 0.01f, -1.0f}, {-hw, kRoadLift + 0.01f, 1.0f},
                 {hw, kRoadLift + 0.01f, 1.0f}, {hw, kRoadLift + 0.01f, -1.0f}, {0, 0}, {0, 0.25f},
                 {d.roadWidth / 8.0f, 0.25f}, {d.roadWidth / 8.0f, 0});
    auto* r =
        Obj("Line", root, t.finishLine.position, t.finishLine.rotation)
            ->AddComponent<kv::MeshRenderer>(line.Build("start line"), SurfaceMaterial(Surface::Checker));
    r->castShadows = false;
}

// Drops the slope from the heading so that gates and their pillars stand upright on hills. The
// road must not point straight up or down there, as no direction would be left to normalize.
TrackPose GatePose(const TrackLayout& t, float at) {
    SplineFrame f = t.spline.FrameAt(at);
    TrackPose p;
    p.position = f.position;
    Vector3 flat(f.forward.x, 0.0f, f.forward.z);
    p.rotation = Quaternion::LookRotation(flat.normalized());
    p.distance = f.distance;
    return p;
}

// Gates reach from barrier to barrier. The output lists keep the order of the description, so
// entry i belongs to d.speedTraps[i] or d.checkpoints[i], while the object names count from 1. The
// gantry mesh goes on the trigger object itself.
void Gates(const TrackDesc& d, const TrackLayout& t, TrackObjects& o) {
    o.checkpointParent = Obj("MainChecpointkParent", o.root);
    o.speedTrapGroup = Obj("SpeedTrapObj", o.checkpointParent);
    o.checkpointGroup = Obj("CheckPointObj", o.checkpointParent);
    const Vector3 size(t.barrierOffset * 2.0f, kGateHeight, kGateDepth);
    for (size_t i = 0; i < d.speedTraps.size(); ++i) {
        GameObject* g = Trigger("SpeedTrap " + std::to_string(i + 1), o.speedTrapGroup,
                                GatePose(t, d.speedTraps[i].at), size);
        GantryMesh(g, t.barrierOffset + 1.2f, Color(0.15f, 0.45f, 0.95f), "speed trap", false);
        o.speedTraps.push_back(g);
    }
    for (size_t i = 0; i < d.checkpoints.size(); ++i) {
        GameObject* g = Trigger("Checkpoint " + std::to_string(i + 1), o.checkpointGroup,
                                GatePose(t, d.checkpoints[i].at), size);
        GantryMesh(g, t.barrierOffset + 1.2f, Color(0.2f, 0.85f, 0.35f), "checkpoint", false);
        o.checkpoints.push_back(g);
    }
}

// One box from the zone's start to its end, wide enough to hold the road where it bends away from
// the straight line between them.
GameObject* BrakeZoneTrigger(const TrackLayout& t, const TrackBrakeZone& z, int n, GameObject* parent) {
    Vector3 a = t.spline.FrameAt(z.from).position, b = t.spline.FrameAt(z.to).position;
    Vector3 chord = b - a;
    chord.y = 0.0f;
    // A zone whose ends meet still gets a box 1 m long, turned along the road, because a chord of
    // zero length has no direction.
    float length = std::max(chord.magnitude(), 1.0f);
    Vector3 dir = chord.magnitude() > 1e-3f ? chord.normalized() : t.spline.FrameAt(z.from).forward;
    float bulge = 0.0f, low = std::min(a.y, b.y), high = std::max(a.y, b.y);
    for (float s = z.from; s <= z.to; s += 2.0f) {
        Vector3 p = t.spline.FrameAt(s).position - a;
        // What remains after removing the part along the chord is the sideways distance. With a
        // barrier offset of 10 m and a bulge of 3 m the box becomes 26 m wide.
        Vector3 side = p - dir * Vector3::Dot(p, dir);
        bulge = std::max(bulge, std::sqrt(side.x * side.x + side.z * side.z));
        low = std::min(low, a.y + p.y);
        high = std::max(high, a.y + p.y);
    }
    TrackPose pose;
    pose.position = (a + b) * 0.5f;
    // The box stands on the lowest point and grows by the height difference: with low 2 and high 5
    // it is 9 m tall and ends 6 m above the highest point.
    pose.position.y = low;
    pose.rotation = Quaternion::LookRotation(dir);
    return Trigger("BrakeZone " + std::to_string(n), parent, pose,
                   {2.0f * (t.barrierOffset + bulge), kZoneHeight + (high - low), length});
}

// Creates the containers and fills them in layout order. Waypoints are numbered from 0 with three
// digits, spawn points and camera posts from 1 with two. Bike start poses are raised 0.1 m so that
// they do not lie in the road collider.
void RaceContainers(const TrackDesc& d, const TrackLayout& t, TrackObjects& o) {
    o.path = Obj("mPathContainer", o.root);
    for (size_t i = 0; i < t.nodes.size(); ++i)
        Obj(Numbered("Waypoint", static_cast<int>(i), 3), o.path, t.nodes[i].position, t.nodes[i].rotation);
    o.spawn = Obj("SpawnPointObj", o.root);
    for (size_t i = 0; i < t.grid.size(); ++i)
        Obj(Numbered("SpawnPoint", static_cast<int>(i + 1), 2), o.spawn,
            t.grid[i].position + Vector3::up * 0.1f, t.grid[i].rotation);
    Gates(d, t, o);
    o.cinematic = Obj("CinematicCamParent", o.root);
    for (size_t i = 0; i < t.cameraPosts.size(); ++i)
        Obj(Numbered("CamPost", static_cast<int>(i + 1), 2), o.cinematic, t.cameraPosts[i].position,
            t.cameraPosts[i].rotation);
    // The finish line and the nitro triggers carry a tag; speed traps, checkpoints and brake zones
    // get none and are reached through the lists in TrackObjects.
    o.finishLine = Trigger("FinishLine", o.root, t.finishLine,
                           {t.barrierOffset * 2.0f, kGateHeight, kGateDepth}, "FinishLine");
    o.timeTrialStart = Obj("TimeTrialStartPoint", o.root, t.timeTrialStart.position + Vector3::up * 0.1f,
                           t.timeTrialStart.rotation);
    GameObject* zones = Obj("BrakeZones", o.root);
    for (size_t i = 0; i < d.brakeZones.size(); ++i)
        o.brakeZones.push_back(BrakeZoneTrigger(t, d.brakeZones[i], static_cast<int>(i + 1), zones));
    GameObject* nitro = Obj("NitroTriggers", o.root);
    for (size_t i = 0; i < d.nitroTriggers.size(); ++i)
        o.nitroTriggers.push_back(
            Trigger("NitroTrigger " + std::to_string(i + 1), nitro, GatePose(t, d.nitroTriggers[i]),
                    {t.barrierOffset * 2.0f, kGateHeight, kNitroDepth}, "NitroTrigger"));
}

}  // namespace

// Lies 0.05 m under the lowest spline point, so the ground does not coincide with the road there.
// The spline needs at least one point, otherwise the huge starting value is returned.
float TrackGroundLevel(const TrackLayout& t) {
    float low = 1e9f;
    for (const Vector3& p : t.spline.points()) low = std::min(low, p.y);
    return low - 0.05f;
}

// The layout must have been made from the same description, since widths and gate distances are
// read from d but placed on the spline of t.
TrackObjects BuildTrack(const TrackDesc& d, const TrackLayout& t, TrackTheme theme, GameObject* root) {
    TrackObjects o;
    o.root = root;
    // Parent of the road, banks, start gantry and scenery. Colliders and race triggers sit outside
    // it, and so do the gantries of speed traps and checkpoints, so hiding this object does not
    // hide those.
    o.geometry = Obj("Geometry", root);
    RoadCollider(t, root);
    WallColliders(t, root);
    SafetyGround(t, root);
    DrawnRoad(d, t, o.geometry);
    Embankments(t, o.geometry);
    StartGantry(d, t, o.geometry);
    RaceContainers(d, t, o);
    BuildTrackScenery(d, t, theme, o.geometry);
    return o;
}

}  // namespace content

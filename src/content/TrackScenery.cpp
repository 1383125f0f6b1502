// The decoration of each theme, placed beyond the barriers and never over the road: a floodlit bowl
// of stands round the stadium tracks; sea, sand, palms, huts and boardwalks by the beach; blocks,
// street lights, crossings, bridges and viaducts in the city.
#include <algorithm>
#include <cmath>
#include <functional>

#include "content/TrackBuilder.h"
#include "content/TrackKit.h"
#include "platform/core/Random.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace content {

using kv::Color;
using kv::GameObject;
using kv::MeshBuilder;
using kv::Quaternion;
using kv::Vector3;

namespace {

// Added to barrierOffset as a limit for an object's centre; callers of Clearance::Free add the
// object's own radius on top.
constexpr float kSceneryClearance = 6.0f;  // m kept free beyond the barriers
constexpr float kBowlMargin = 24.0f;       // m from the track's bounds to the stadium's stands
constexpr float kStandLength = 40.0f;      // m
constexpr float kSeaMargin = 40.0f;        // m from the track's bounds to the water's edge
constexpr float kLampSpacing = 36.0f;      // m between street lights
// Every third lamp is a candidate for a real light at night, so the allowance lasts until the lamp
// at 81 * 36 = 2916 m. Longer tracks have no lit lamps after that.
constexpr int kMaxLitLamps = 28;           // point lights are costly: the rest glow unlit
constexpr float kViaductHeight = 11.0f;    // m above the road, well over the riders' clear space
// Also the depth of the sea, so changing it moves the far shore as well as the ground's edge.
constexpr float kGroundMargin = 900.0f;    // m of ground beyond the bounds
constexpr float kCanalShare = 0.45f;       // of a bridge's length, the water under its middle
constexpr float kCanalReach = 70.0f;       // m of water beyond the barriers on either side

// The centre line sampled coarsely, to keep decoration off the road.
class Clearance {
public:
    // Keeps the positions of the whole lap, not just the stretch an object was placed from. A
    // point pushed out from one leg of a hairpin can land on the other leg, and only a test
    // against every sample finds that.
    Clearance(const TrackLayout& t, float extra) : limit_(t.barrierOffset + extra) {
        for (const SplineFrame& f : t.spline.Sample(4.0f)) samples_.push_back(f.position);
    }
    // Tests the level distance only, so a spot under or over a raised stretch of road counts as
    // taken. With a barrierOffset of 11, an extra of 6 and a radius of 1, the point must be 18 m
    // or more from every sample. Samples lie about 4 m apart, so the nearest one is at most
    // slightly farther off than the centre line itself. The cost grows with the lap's length for
    // each call.
    bool Free(const Vector3& p, float radius = 0.0f) const {
        for (const Vector3& s : samples_) {
            float dx = p.x - s.x, dz = p.z - s.z;
            if (dx * dx + dz * dz < (limit_ + radius) * (limit_ + radius)) return false;
        }
        return true;
    }

private:
    float limit_;
    std::vector<Vector3> samples_;
};

GameObject* Group(const char* name, GameObject* parent) {
    return GameObject::Create(name, parent->transform());
}

// The arguments of atan2 are x then z, so 0 degrees looks along +z and 90 along +x, the yaw that
// Quaternion::Euler takes about the up axis. Swapping from and to turns the object's back to the
// target.
float YawFacing(const Vector3& from, const Vector3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * kv::Mathf::Rad2Deg;
}

Vector3 Centre(const TrackLayout& t) {
    return (t.boundsMin + t.boundsMax) * 0.5f;
}

// Points along the centre line pushed out to one side, every spacing metres.
void AlongTrack(const TrackLayout& t, float spacing, float offset, int seed,
                const std::function<void(const Vector3&, const SplineFrame&, float side, int)>& place) {
    // The stream belongs to this call, so the same seed and spacing give the same spots on every
    // build, whatever the callback draws from its own streams. Callers that lay two kinds of
    // object on one track pass different seeds to keep the jitter and sides from matching.
    kv::RandomStream rnd(static_cast<uint64_t>(seed) * 31u + 7u);
    int n = 0;
    // spacing must be above zero, or the loop never ends.
    for (float d = 0.0f; d < t.spline.length(); d += spacing) {
        // The jitter reaches at most 0.4 of the spacing, so neighbours keep at least 0.6 of it
        // between them along the centre line. With 90 m spacing, the spot for step 1 falls between
        // 90 and 126 m, and the next starts at 180 m.
        SplineFrame f = t.spline.FrameAt(d + rnd.Range(0.0f, spacing * 0.4f));
        float side = rnd.Value() < 0.5f ? -1.0f : 1.0f;
        // The index grows even when the callback rejects the spot. Sizes, styles and seeds derived
        // from it therefore stay with their place along the track when a clearance changes.
        place(f.position + f.right * (side * (t.barrierOffset + offset)), f, side, n++);
    }
}

// Makes a new material at each call, so a caller may tint its own without touching other objects.
// An unlit one shows its colour at full strength whatever the scene's lights do, which is how the
// floodlight lamps glow at night.
std::shared_ptr<kv::Material> Flat(const char* name, const Color& c, bool unlit = false) {
    auto m = std::make_shared<kv::Material>(unlit ? kv::Shader::Unlit() : kv::Shader::Lit());
    m->name = name;
    m->SetColor(c);
    m->SetFloat("_Glossiness", 0.2f);
    return m;
}

// Builds the mesh from whatever the caller has put into the builder, so all geometry must be added
// first. The object is left at its parent's origin: callers either build in track coordinates, as
// Viaduct does, or move the object afterwards, as Sea does. Flat pieces on the ground pass false
// for shadows.
GameObject* Drawn(const char* name, GameObject* parent, MeshBuilder& b, std::shared_ptr<kv::Material> m,
                  bool shadows = true) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* r = go->AddComponent<kv::MeshRenderer>(b.Build(name), std::move(m));
    r->castShadows = shadows;
    return go;
}

// ---------------------------------------------------------------- stadium

void FloodlightTower(const Vector3& at, const Vector3& centre, bool night, GameObject* parent) {
    MeshBuilder b(2);
    b.SetSubmesh(0);
    b.AddCylinder(Vector3::zero, 0.45f, 30.0f, 8);
    b.AddBox({0, 30.5f, 0}, {6.0f, 3.0f, 0.6f});
    b.SetSubmesh(1);
    // The lamp panel sits 2 cm in front of the box behind it, whose face is at z = -0.3; at the
    // same depth the two would flicker.
    b.AddQuad({-2.8f, 29.2f, -0.32f}, {-2.8f, 31.8f, -0.32f}, {2.8f, 31.8f, -0.32f}, {2.8f, 29.2f, -0.32f});
    GameObject* go = GameObject::Create("Floodlight", parent->transform());
    go->transform()->SetPosition(at);
    // The yaw looks from the centre out to the tower, so local +z points away from the track and
    // the lamps, on the -z face, look inwards.
    go->transform()->SetRotation(Quaternion::Euler(0, YawFacing(centre, at), 0));
    auto* r = go->AddComponent<kv::MeshRenderer>();
    r->SetSharedMesh(b.Build("floodlight"));
    r->SetSharedMaterials(
        {Flat("floodlight mast", Color(0.6f, 0.62f, 0.66f)),
         Flat("floodlight lamps", night ? Color(1.0f, 0.98f, 0.9f) : Color(0.8f, 0.82f, 0.85f), night)});
    if (!night) return;
    auto* l = GameObject::Create("Light", go->transform())->AddComponent<kv::Light>();
    // The light is a child of the tower and turns with it, so -4 on z puts it on the track's side
    // of the mast, a little below the lamps.
    l->transform()->SetLocalPosition({0, 28.0f, -4.0f});
    l->type = kv::LightType::Point;
    l->color = Color(1.0f, 0.96f, 0.86f);
    l->intensity = 2.2f;
    l->range = 140.0f;
}

// The bounds already include the barriers on both sides, so stands set kBowlMargin outside them
// cannot touch the road and need no clearance test. Stands and towers all rest at the track's
// ground level, even where the road beside them climbs.
void StadiumBowl(const TrackDesc& d, const TrackLayout& t, GameObject* parent) {
    GameObject* bowl = Group("StadiumBowl", parent);
    const bool night = d.sky == TrackSky::Night;
    Vector3 lo = t.boundsMin - Vector3(kBowlMargin, 0, kBowlMargin);
    Vector3 hi = t.boundsMax + Vector3(kBowlMargin, 0, kBowlMargin);
    const float ground = TrackGroundLevel(t);
    const Vector3 centre(Centre(t).x, ground, Centre(t).z);
    // Stands along all four sides, facing the infield.
    for (float x = lo.x + kStandLength * 0.5f; x < hi.x - kStandLength * 0.5f + 1.0f;
         x += kStandLength + 2.0f) {
        BuildGrandstand({x, ground, lo.z}, 180.0f, kStandLength, bowl);
        BuildGrandstand({x, ground, hi.z}, 0.0f, kStandLength, bowl);
    }
    for (float z = lo.z + kStandLength * 0.5f; z < hi.z - kStandLength * 0.5f + 1.0f;
         z += kStandLength + 2.0f) {
        BuildGrandstand({lo.x, ground, z}, -90.0f, kStandLength, bowl);
        BuildGrandstand({hi.x, ground, z}, 90.0f, kStandLength, bowl);
    }
    for (float fx : {0.0f, 1.0f})
        for (float fz : {0.0f, 1.0f})
            FloodlightTower({lo.x + (hi.x - lo.x) * fx, ground, lo.z + (hi.z - lo.z) * fz}, centre, night,
                            bowl);
    // A tower in the middle of each long row is pushed 4 m behind the line of stands, and the loop
    // above has already taken the corners.
    FloodlightTower({(lo.x + hi.x) * 0.5f, ground, lo.z - 4.0f}, centre, night, bowl);
    FloodlightTower({(lo.x + hi.x) * 0.5f, ground, hi.z + 4.0f}, centre, night, bowl);
    Clearance clear(t, 3.0f);
    AlongTrack(t, 70.0f, 3.5f, d.seed, [&](const Vector3& p, const SplineFrame& f, float side, int n) {
        if (!clear.Free(p, 1.0f)) return;
        BuildBillboard(p, YawFacing(p, p - f.right * side), n % 6, bowl);
    });
}

// ---------------------------------------------------------------- beach

void Sea(const TrackLayout& t, GameObject* parent) {
    const float ground = TrackGroundLevel(t);
    Vector3 size = t.boundsMax - t.boundsMin;
    // The water is as wide as the ground's margins on both sides of the track allow, and tiled
    // once every 16 m through the texture coordinates below.
    float width = size.x + 2.0f * kGroundMargin, depth = kGroundMargin;
    // The sea lies north of the track, behind it as the grid faces.
    Vector3 at(Centre(t).x, ground + 0.04f, t.boundsMax.z + kSeaMargin + depth * 0.5f);
    MeshBuilder b;
    float hx = width * 0.5f, hz = depth * 0.5f, tiles = 1.0f / 16.0f;
    b.AddQuad({-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}, {0, 0}, {0, depth * tiles},
              {width * tiles, depth * tiles}, {width * tiles, 0});
    GameObject* sea = Drawn("Sea", parent, b, SurfaceMaterial(Surface::Water), false);
    sea->transform()->SetPosition(at);
}

// The seed varies only the hue of the wood. The single wall stands on local +z, the side that the
// caller's yaw turns towards the road.
void Hut(const Vector3& at, float yaw, int seed, GameObject* parent) {
    kv::RandomStream rnd(static_cast<uint64_t>(seed) + 101u);
    MeshBuilder b(2);
    b.SetSubmesh(0);
    for (float x : {-1.8f, 1.8f})
        for (float z : {-1.8f, 1.8f}) b.AddBox({x, 1.2f, z}, {0.2f, 2.4f, 0.2f});
    b.AddBox({0, 1.0f, 1.8f}, {3.8f, 2.0f, 0.15f});
    b.SetSubmesh(1);
    b.AddTaperedBox({0, 2.9f, 0}, {5.0f, 1.0f, 5.0f}, 0.1f, 0.1f);
    GameObject* go = GameObject::Create("BeachHut", parent->transform());
    go->transform()->SetPosition(at);
    go->transform()->SetRotation(Quaternion::Euler(0, yaw, 0));
    auto* r = go->AddComponent<kv::MeshRenderer>();
    r->SetSharedMesh(b.Build("beach hut"));
    r->SetSharedMaterials({Flat("hut wood", Color::HSVToRGB(rnd.Range(0.05f, 0.11f), 0.45f, 0.75f)),
                           Flat("hut thatch", Color(0.82f, 0.7f, 0.45f))});
}

// Follows the left side of the track, as the offset along right is negative, from 1 m beyond the
// barrier to 5 m. The cross sections come from the road's own frames, so the planks climb and bend
// with it, 25 cm above its centre line.
void Boardwalk(const TrackLayout& t, const TrackFeature& f, GameObject* parent) {
    MeshBuilder b;
    std::vector<Vector3> in, out;
    for (float s = f.from; s <= f.to; s += 2.0f) {
        SplineFrame fr = t.spline.FrameAt(s);
        Vector3 p = fr.position + fr.right * -(t.barrierOffset + 1.0f) + Vector3::up * 0.25f;
        in.push_back(p);
        out.push_back(p - fr.right * 4.0f);
    }
    // A strip needs two cross sections, so a feature shorter than the 2 m step, or one that ends
    // before it starts, leaves nothing.
    if (in.size() < 2) return;
    b.AddStrip(out, in, 0.5f);
    Drawn("Boardwalk", parent, b, Flat("boardwalk planks", Color(0.62f, 0.45f, 0.28f)), false);
}

void BeachScenery(const TrackDesc& d, const TrackLayout& t, GameObject* parent) {
    GameObject* beach = Group("Beach", parent);
    Sea(t, beach);
    Clearance clear(t, kSceneryClearance);
    AlongTrack(t, 11.0f, 8.0f, d.seed, [&](const Vector3& p, const SplineFrame&, float, int n) {
        Vector3 q = p + Vector3(0, 0, 0);
        // Palms are pushed 8 m beyond the barrier and need 6 + 1 = 7 m, so along a straight they
        // pass; those that land near another part of the lap are dropped.
        if (clear.Free(q, 1.0f))
            BuildPalmTree({q.x, TrackGroundLevel(t), q.z}, 7.0f + (n % 5), d.seed + n, beach);
    });
    // Huts use another seed and a wider offset than the palms. They are not tested against the
    // palms, only against the road.
    AlongTrack(t, 90.0f, 22.0f, d.seed + 3, [&](const Vector3& p, const SplineFrame& f, float side, int n) {
        if (clear.Free(p, 4.0f))
            Hut({p.x, TrackGroundLevel(t), p.z}, YawFacing(p, p - f.right * side), d.seed + n, beach);
    });
    for (const TrackFeature& f : d.features)
        if (f.type == "boardwalk") Boardwalk(t, f, beach);
}

// ---------------------------------------------------------------- city

// The water under a bridge: a strip across the road at the middle of the deck.
struct Canal {
    Vector3 centre, along, across;             // along: the road's direction at the middle
    float halfSpan = 0.0f, halfAcross = 0.0f;  // m
    // along is levelled before it is normalised, so a sloping deck does not shorten it, and across
    // is then a level unit vector at right angles to it. A bridge 80 m long gives a halfSpan of 80
    // * 0.45 * 0.5 = 18 m.
    Canal(const TrackLayout& t, const TrackFeature& f) {
        SplineFrame mid = t.spline.FrameAt((f.from + f.to) * 0.5f);
        centre = Vector3(mid.position.x, TrackGroundLevel(t), mid.position.z);
        along = Vector3(mid.forward.x, 0, mid.forward.z).normalized();
        across = Vector3::Cross(Vector3::up, along);
        halfSpan = (f.to - f.from) * kCanalShare * 0.5f;
        halfAcross = t.barrierOffset + kCanalReach;
    }
    // Measures p in the channel's own axes, so the test works for a road in any direction. Both
    // axes are level, so height does not matter. The margin widens all four sides: with a halfSpan
    // of 18 and a margin of 20, points less than 38 m from the middle along the road are held, if
    // they are also within reach across it.
    bool Holds(const Vector3& p, float margin) const {
        Vector3 d = p - centre;
        return std::fabs(Vector3::Dot(d, along)) < halfSpan + margin &&
               std::fabs(Vector3::Dot(d, across)) < halfAcross + margin;
    }
};

void CityBlocks(const TrackDesc& d, const TrackLayout& t, GameObject* parent) {
    const bool night = d.sky == TrackSky::Night;
    kv::RandomStream rnd(static_cast<uint64_t>(d.seed) + 17u);
    // Towers keep 10 m free beyond the barriers, plus three quarters of their width as a radius.
    Clearance clear(t, kSceneryClearance + 4.0f);
    std::vector<Canal> canals;
    for (const TrackFeature& f : d.features)
        if (f.type == "bridge") canals.emplace_back(t, f);
    AlongTrack(t, 22.0f, 18.0f, d.seed, [&](const Vector3& p, const SplineFrame& f, float side, int n) {
        // Drawn before the tests below, so a rejected spot uses up its numbers too. Otherwise
        // moving one bridge would change the size of every tower after it.
        Vector3 size(rnd.Range(12.0f, 20.0f), rnd.Range(14.0f, 55.0f), rnd.Range(12.0f, 20.0f));
        // Wider towers move farther out, by 0.3 of their width: one 12 m wide stands 18 + 3.6 =
        // 21.6 m beyond the barrier.
        Vector3 at = p + f.right * (side * size.x * 0.3f);
        if (!clear.Free(at, size.x * 0.75f)) return;
        for (const Canal& c : canals)
            if (c.Holds(at, size.x)) return;  // no tower stands in the water
        GameObject* b = BuildBuilding({at.x, TrackGroundLevel(t), at.z}, size, n % 3, night, parent);
        // The building is turned after it is made, so that its local +z looks at the road.
        b->transform()->SetRotation(Quaternion::Euler(0, YawFacing(at, at - f.right * side), 0));
    });
}

void StreetLights(const TrackDesc& d, const TrackLayout& t, GameObject* parent) {
    const bool night = d.sky == TrackSky::Night;
    int lit = 0;
    for (float s = 0.0f; s < t.spline.length(); s += kLampSpacing) {
        SplineFrame f = t.spline.FrameAt(s);
        // Lamps alternate sides by their index. Lit ones are three apart, an odd number, so they
        // alternate as well: lamp 0 on the right, 3 on the left, 6 on the right.
        float side = static_cast<int>(s / kLampSpacing) % 2 == 0 ? 1.0f : -1.0f;
        Vector3 p = f.position + f.right * (side * (t.barrierOffset + 1.2f));
        bool light = night && lit < kMaxLitLamps && static_cast<int>(s / kLampSpacing) % 3 == 0;
        lit += light ? 1 : 0;
        BuildStreetLamp(p, YawFacing(p, p - f.right * side), light, parent);
    }
}

void Crossing(const TrackDesc& d, const TrackLayout& t, const TrackFeature& f, GameObject* parent) {
    MeshBuilder b;
    SplineFrame fr = t.spline.FrameAt((f.from + f.to) * 0.5f);
    // Bars 0.6 m wide every 1.2 m leave gaps as wide as the bars. A 12 m road gets ten of them,
    // centred from -5.4 to 5.4 m; the limit of 5.6 leaves room for rounding in the added steps.
    for (float x = -d.roadWidth * 0.5f + 0.6f; x < d.roadWidth * 0.5f - 0.4f; x += 1.2f) {
        // The lift follows world up from the centre line, just enough to keep the paint above the
        // asphalt. Each bar is turned to the road's full direction, slope included, so it lies
        // along a climb.
        Vector3 c = fr.position + fr.right * x + Vector3::up * 0.045f;
        b.PushTransform(c, Quaternion::LookRotation(fr.forward));
        b.AddBox(Vector3::zero, {0.6f, 0.01f, 4.0f});
        b.PopTransform();
    }
    Drawn("Crossing", parent, b, Flat("zebra paint", Color(0.92f, 0.92f, 0.9f)), false);
}

void Bridge(const TrackLayout& t, const TrackFeature& f, GameObject* parent) {
    // Water in a channel across the road under the middle of the deck.
    SplineFrame mid = t.spline.FrameAt((f.from + f.to) * 0.5f);
    const float ground = TrackGroundLevel(t);
    MeshBuilder b;
    float span = (f.to - f.from) * 0.45f, across = t.barrierOffset * 2.0f + 300.0f;
    b.AddQuad({-across * 0.5f, 0, -span * 0.5f}, {-across * 0.5f, 0, span * 0.5f},
              {across * 0.5f, 0, span * 0.5f}, {across * 0.5f, 0, -span * 0.5f}, {0, 0}, {0, span / 16.0f},
              {across / 16.0f, span / 16.0f}, {across / 16.0f, 0});
    GameObject* canal = Drawn("Canal", parent, b, SurfaceMaterial(Surface::Water), false);
    // The water is laid 6 cm above ground level, not at the deck's height, so the road passes over
    // it wherever the deck is raised.
    canal->transform()->SetPosition({mid.position.x, ground + 0.06f, mid.position.z});
    canal->transform()->SetRotation(
        Quaternion::LookRotation(Vector3(mid.forward.x, 0, mid.forward.z).normalized()));
}

// The box coordinates are relative to the road's middle point, with local x across the road and z
// along it. The heading is levelled so the deck stays flat when the road below slopes.
void Viaduct(const TrackLayout& t, const TrackFeature& f, GameObject* parent) {
    SplineFrame mid = t.spline.FrameAt((f.from + f.to) * 0.5f);
    MeshBuilder b;
    float half = t.barrierOffset + 30.0f, deckY = mid.position.y + kViaductHeight;
    b.PushTransform(mid.position,
                    Quaternion::LookRotation(Vector3(mid.forward.x, 0, mid.forward.z).normalized()));
    // The deck is 1.6 m thick and centred 0.8 m above deckY, so its underside is kViaductHeight
    // above the road.
    b.AddBox({0, deckY - mid.position.y + 0.8f, 0}, {half * 2.0f, 1.6f, 8.0f});
    // Pillars stand 3 m beyond each barrier and again near both ends of the deck. Each is 13 m
    // tall and centred at 4.5 m, so it runs from 2 m below the road's level up to the underside at
    // 11 m.
    for (float x : {-t.barrierOffset - 3.0f, t.barrierOffset + 3.0f, -half + 2.0f, half - 2.0f})
        b.AddBox({x, (deckY - mid.position.y) * 0.5f - 1.0f, 0}, {1.6f, deckY - mid.position.y + 2.0f, 6.0f});
    b.PopTransform();
    Drawn("Viaduct", parent, b, SurfaceMaterial(Surface::Concrete));
}

// Each feature is matched by its type name, and a type without a match here adds nothing. An
// underpass is made by putting a viaduct above the road, not by lowering the road.
void CityScenery(const TrackDesc& d, const TrackLayout& t, GameObject* parent) {
    GameObject* city = Group("City", parent);
    CityBlocks(d, t, city);
    StreetLights(d, t, city);
    for (const TrackFeature& f : d.features) {
        if (f.type == "crossing") Crossing(d, t, f, city);
        if (f.type == "bridge") Bridge(t, f, city);
        if (f.type == "underpass") Viaduct(t, f, city);
    }
}

// ---------------------------------------------------------------- free ride

void MixedScenery(const TrackDesc& d, const TrackLayout& t, GameObject* parent) {
    // The map changes character along the loop: woods, then the seaside, then town.
    GameObject* world = Group("Countryside", parent);
    Clearance clear(t, kSceneryClearance);
    // The kind of tree follows the frame's distance along the lap, not the index, so the woods end
    // at the same place whatever the spacing is.
    const float third = t.spline.length() / 3.0f;
    AlongTrack(t, 14.0f, 10.0f, d.seed, [&](const Vector3& p, const SplineFrame& f, float side, int n) {
        Vector3 at(p.x, TrackGroundLevel(t), p.z);
        if (!clear.Free(at, 3.0f)) return;
        if (f.distance < third)
            BuildRoundTree(at, 6.0f + (n % 5), d.seed + n, world);
        else if (f.distance < 2.0f * third)
            BuildPalmTree(at, 7.0f + (n % 4), d.seed + n, world);
        else if (n % 2 == 0 && clear.Free(at, 12.0f))
            BuildBuilding(at + f.right * (side * 8.0f), {14.0f, 12.0f + (n % 7) * 5.0f, 14.0f}, n % 3, false,
                          world);
    });
}

// Stadium and free ride share the default, grass.
Surface GroundOf(TrackTheme theme) {
    switch (theme) {
        case TrackTheme::Beach:
            return Surface::Sand;
        case TrackTheme::City:
            return Surface::Concrete;
        default:
            return Surface::Grass;
    }
}

// The kit's surface tiles are painted for close-up roads; seen over hundreds of metres they glare,
// so the ground takes a darker tint of its theme.
std::shared_ptr<kv::Material> GroundMaterial(TrackTheme theme) {
    static std::shared_ptr<kv::Material> cache[4];
    // The reference points into the cache, so the assignment below fills the slot for later calls.
    // The theme's value is the index and must stay below 4; a further theme needs a longer array.
    auto& m = cache[static_cast<size_t>(theme)];
    if (m) return m;
    // Copies the material because SurfaceMaterial shares one per surface. Tinting that one
    // directly would also darken the other objects that use it, such as the viaduct's concrete.
    m = std::make_shared<kv::Material>(*SurfaceMaterial(GroundOf(theme)));
    switch (theme) {
        case TrackTheme::Beach:
            m->SetColor(Color(0.6f, 0.5f, 0.34f));
            break;
        case TrackTheme::City:
            m->SetColor(Color(0.36f, 0.37f, 0.4f));
            break;
        default:
            m->SetColor(Color(0.62f, 0.74f, 0.56f));
            break;
    }
    return m;
}

void Ground(const TrackLayout& t, TrackTheme theme, GameObject* parent) {
    Vector3 size = t.boundsMax - t.boundsMin;
    Vector3 c = Centre(t);
    // The square takes the longer side of the bounds, so the margin is at least kGroundMargin in
    // every direction.
    float extent = std::max(size.x, size.z) + 2.0f * kGroundMargin;
    GameObject* g = BuildGround({c.x, TrackGroundLevel(t) - 0.02f, c.z}, extent, GroundOf(theme), parent);
    // Replaces the material BuildGround chose with the tinted one. The renderer is used without a
    // check, so it has to sit on the object BuildGround returns.
    g->GetComponent<kv::MeshRenderer>()->SetSharedMaterials({GroundMaterial(theme)});
}

}  // namespace

// The ground follows the track's theme while the objects follow the decoration set, so a City
// track with the "seaside" set keeps concrete ground under its palms. An unknown set name leaves
// set as it was, and the theme's own decoration is built.
void BuildTrackScenery(const TrackDesc& d, const TrackLayout& t, TrackTheme theme, GameObject* parent) {
    Ground(t, theme, parent);
    // The description names its decoration set; without one the theme's own is used.
    TrackTheme set = theme;
    if (!d.decor.empty()) DecorSetTheme(d.decor, &set);
    switch (set) {
        case TrackTheme::Stadium:
            StadiumBowl(d, t, parent);
            break;
        case TrackTheme::Beach:
            BeachScenery(d, t, parent);
            break;
        case TrackTheme::City:
            CityScenery(d, t, parent);
            break;
        case TrackTheme::FreeRide:
            MixedScenery(d, t, parent);
            break;
    }
}

// Names must match exactly, including case. On a miss the function returns false and leaves *theme
// untouched, which lets callers load it with a default first. theme must not be null when a name
// matches.
bool DecorSetTheme(const std::string& decor, TrackTheme* theme) {
    struct Set {
        const char* name;
        TrackTheme theme;
    };
    static const Set kSets[] = {{"floodlit-bowl", TrackTheme::Stadium},
                                {"seaside", TrackTheme::Beach},
                                {"downtown", TrackTheme::City},
                                {"countryside", TrackTheme::FreeRide}};
    for (const Set& s : kSets)
        if (decor == s.name) {
            *theme = s.theme;
            return true;
        }
    return false;
}

}  // namespace content

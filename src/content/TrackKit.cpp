/*
 * Models the drawn pieces of a track and its scenery, in metres. A typical builder fills a
 * MeshBuilder submesh by submesh, creates its node with Object and attaches mesh and materials
 * with WithMesh; the material list has to follow the submesh numbers. Materials are mostly shared
 * through two caches that live as long as the program, so a change to one shows on every piece
 * using it. The road and barriers put the spline's own coordinates into their vertices, while the
 * other pieces are modelled around their own origin and then placed. No colliders are added here.
 */
#include "content/TrackKit.h"

#include <cmath>
#include <functional>
#include <map>

#include "content/Palette.h"
#include "platform/core/Random.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace content {

using kv::Color;
using kv::GameObject;
using kv::Material;
using kv::MeshBuilder;
using kv::Quaternion;
using kv::Vector3;

namespace {

std::shared_ptr<Material> Lit(const char* name, const Color& c, float gloss = 0.15f) {
    auto m = std::make_shared<Material>(kv::Shader::Lit());
    m->name = name;
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// make runs only for the first request of a key; later calls get the stored material whatever
// their make would build, so the key has to name everything that make depends on. The map copies
// the key, so a short-lived c_str() will do. No lock guards the map: call this from one thread.
std::shared_ptr<Material> Cached(const char* key, const std::function<std::shared_ptr<Material>()>& make) {
    static std::map<std::string, std::shared_ptr<Material>> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    return cache[key] = make();
}

// Position and yaw (degrees) are local to the parent. BuildRoad and BuildBarrier leave both at
// zero, so their parent must share the spline's space.
GameObject* Object(const char* name, GameObject* parent, const Vector3& pos = Vector3::zero,
                   float yaw = 0.0f) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalRotation(Quaternion::Euler(0, yaw, 0));
    return go;
}

GameObject* WithMesh(GameObject* go, std::shared_ptr<kv::Mesh> mesh,
                     std::vector<std::shared_ptr<Material>> mats) {
    auto* r = go->AddComponent<kv::MeshRenderer>();
    r->SetSharedMesh(std::move(mesh));
    r->SetSharedMaterials(std::move(mats));
    return go;
}

// White leaves the colouring to the builder's SetColor. Both sides are drawn because a frond is a
// single sheet, seen from above and below.
std::shared_ptr<Material> Leaf() {
    return Cached("leaf", [] {
        auto m = Lit("leaves", Color::white, 0.1f);
        m->doubleSided = true;
        return m;
    });
}
std::shared_ptr<Material> Bark() {
    return Cached("bark", [] { return Lit("bark", Color::white, 0.05f); });
}
std::shared_ptr<Material> Props() {
    return Cached("props", [] { return Lit("props", Color::white, 0.35f); });
}
std::shared_ptr<Material> Steel() {
    return Cached("steel", [] { return Lit("steel", Color(0.62f, 0.65f, 0.7f), 0.7f); });
}
std::shared_ptr<Material> LampGlow() {
    return Cached("lamp", [] {
        auto m = std::make_shared<Material>(kv::Shader::Unlit());
        m->name = "street lamp";
        m->SetColor(Color(1.0f, 0.9f, 0.7f));
        return m;
    });
}

}  // namespace

// Keyed by the enum value, since these materials all carry the same name.
std::shared_ptr<Material> SurfaceMaterial(Surface surface) {
    static std::map<int, std::shared_ptr<Material>> cache;
    auto it = cache.find(static_cast<int>(surface));
    if (it != cache.end()) return it->second;
    auto m = Lit("surface", Color::white, surface == Surface::Asphalt ? 0.25f : 0.08f);
    m->SetMainTexture(SurfaceTexture(surface));
    cache[static_cast<int>(surface)] = m;
    return m;
}

// Samples the spline every o.step metres and lays strips between parallel lines: submesh 0 is the
// asphalt, 1 the kerbs, 2 the run-off. A 12 m road with 1 m kerbs and 4 m of run-off has its edges
// at 6, 7 and 11 m on each side. Without kerbs their width counts as 0 and the run-off starts at
// the asphalt. o.width must not be 0, as the texture scale divides by it.
GameObject* BuildRoad(const Spline& spline, const RoadOptions& o, GameObject* parent) {
    std::vector<SplineFrame> frames = spline.Sample(o.step);
    float hw = o.width * 0.5f, kerb = o.kerbs ? o.kerbWidth : 0.0f;
    // Negative offsets lie to the left; the lift goes straight up in the world, even on a slope.
    auto line = [&](float offset, float lift) {
        std::vector<Vector3> pts;
        for (const SplineFrame& f : frames)
            pts.push_back(f.position + f.right * offset + Vector3(0, lift, 0));
        return pts;
    };
    MeshBuilder b(3);
    b.SetSubmesh(0);
    // The strips here name their left line first; swapping the two would turn the face downwards.
    // One repeat per road width keeps the texture square: 12 m across, 12 m along.
    b.AddStrip(line(-hw, 0.0f), line(hw, 0.0f), 1.0f / o.width);
    if (o.kerbs) {
        b.SetSubmesh(1);
        // Raised towards the outside, red and white blocks a metre long.
        b.AddStrip(line(-hw - kerb, o.kerbHeight), line(-hw, 0.0f), 0.5f);
        b.AddStrip(line(hw, 0.0f), line(hw + kerb, o.kerbHeight), 0.5f);
    }
    if (o.runoff > 0.0f) {
        b.SetSubmesh(2);
        // A repeat is 8 m both ways, so 4 m of run-off shows half the texture across instead of
        // squeezing all of it in.
        float tile = 1.0f / 8.0f;
        b.AddStrip(line(-hw - kerb - o.runoff, -0.02f), line(-hw - kerb, -0.005f), tile, 0.0f,
                   o.runoff * tile);
        b.AddStrip(line(hw + kerb, -0.005f), line(hw + kerb + o.runoff, -0.02f), tile, 0.0f, o.runoff * tile);
    }
    GameObject* road = Object("Road", parent);
    auto* r = WithMesh(road, b.Build("road"),
                       {SurfaceMaterial(Surface::Asphalt), SurfaceMaterial(Surface::Kerb),
                        SurfaceMaterial(o.runoffSurface)})
                  ->GetComponent<kv::MeshRenderer>();
    r->castShadows = false;
    return road;
}

// The sign of offset picks the side, with 0 counted as right. The thickness grows away from the
// road, so the face stays exactly at offset: concrete at -11 m has its back at -11.5.
GameObject* BuildBarrier(const Spline& spline, float offset, float height, BarrierStyle style,
                         GameObject* parent) {
    std::vector<SplineFrame> frames = spline.Sample(2.0f);
    std::vector<Vector3> lo, hi, backLo, backHi;
    float thick = style == BarrierStyle::Concrete ? 0.5f : 0.25f;
    float side = offset >= 0.0f ? 1.0f : -1.0f;
    for (const SplineFrame& f : frames) {
        Vector3 p = f.position + f.right * offset;
        lo.push_back(p);
        hi.push_back(p + Vector3(0, height, 0));
        backLo.push_back(p + f.right * (side * thick));
        backHi.push_back(p + f.right * (side * thick) + Vector3(0, height, 0));
    }
    MeshBuilder b(2);
    // Tyres repeat once per barrier height, which keeps their shape: every 1.2 m at 1.2 m high.
    // The other styles repeat every 4 m. A tyre wall needs a height above 0.
    float vPerUnit = style == BarrierStyle::TyreWall ? 1.0f / height : 0.25f;
    // On the left the lines are swapped to turn the face, and the reversed range, 1 to 0, keeps
    // the texture the right way up.
    b.SetSubmesh(0);
    // Face towards the road: on the right the strip runs bottom to top, on the left top to bottom.
    if (side > 0)
        b.AddStrip(lo, hi, vPerUnit);
    else
        b.AddStrip(hi, lo, vPerUnit, 1.0f, 0.0f);
    // The top and the back, in concrete for each style and mirrored by side like the front.
    b.SetSubmesh(1);
    if (side > 0) {
        b.AddStrip(hi, backHi, 0.5f);
        b.AddStrip(backHi, backLo, 0.25f);
    } else {
        b.AddStrip(backHi, hi, 0.5f);
        b.AddStrip(backLo, backHi, 0.25f);
    }
    Surface face = style == BarrierStyle::Armco      ? Surface::Armco
                   : style == BarrierStyle::TyreWall ? Surface::TyreWall
                                                     : Surface::Concrete;
    GameObject* go = Object("Barrier", parent);
    WithMesh(go, b.Build("barrier"), {SurfaceMaterial(face), SurfaceMaterial(Surface::Concrete)});
    return go;
}

// The root looks along the road, so in its space x runs across and z along, and the parts below
// are modelled as if the road were straight.
GameObject* BuildStartLine(const Spline& spline, float distance, float roadWidth, GameObject* parent) {
    SplineFrame f = spline.FrameAt(distance);
    GameObject* root = Object("StartLine", parent, f.position);
    root->transform()->SetRotation(Quaternion::LookRotation(f.forward));
    MeshBuilder line;
    float hw = roadWidth * 0.5f;
    // Raised 1 cm, since two surfaces at the same height would flicker. The texture repeats every
    // 8 m: the 2 m depth takes 2 / 8 = 0.25 of it, and a 12 m road 12 / 8 = 1.5.
    line.AddQuad({-hw, 0.01f, -1.0f}, {-hw, 0.01f, 1.0f}, {hw, 0.01f, 1.0f}, {hw, 0.01f, -1.0f}, {0, 0},
                 {0, 0.25f}, {roadWidth / 8.0f, 0.25f}, {roadWidth / 8.0f, 0});
    auto* r = WithMesh(Object("Line", root), line.Build("start line"), {SurfaceMaterial(Surface::Checker)})
                  ->GetComponent<kv::MeshRenderer>();
    r->castShadows = false;
    // The gantry: two pillars and a beam with a chequered banner.
    MeshBuilder g(2);
    g.SetSubmesh(0);
    // On a 12 m road the pillars stand 7.5 m to each side, and the 16 m beam reaches 8 m, just
    // past their outer faces at 7.9. The beam starts at 6.8 m, below the pillar tops at 7, so no
    // gap shows.
    for (float s : {-1.0f, 1.0f}) g.AddBox({s * (hw + 1.5f), 3.5f, 0}, {0.8f, 7.0f, 0.8f});
    g.AddBox({0, 7.2f, 0}, {roadWidth + 4.0f, 0.8f, 1.0f});
    g.SetSubmesh(1);
    g.AddQuad({-hw, 5.6f, -0.52f}, {-hw, 6.8f, -0.52f}, {hw, 6.8f, -0.52f}, {hw, 5.6f, -0.52f}, {0, 0},
              {0, 0.15f}, {roadWidth / 8.0f, 0.15f}, {roadWidth / 8.0f, 0});
    g.AddQuad({hw, 5.6f, 0.52f}, {hw, 6.8f, 0.52f}, {-hw, 6.8f, 0.52f}, {-hw, 5.6f, 0.52f}, {0, 0},
              {0, 0.15f}, {roadWidth / 8.0f, 0.15f}, {roadWidth / 8.0f, 0});
    auto gantryPaint = Cached("gantry", [] { return Lit("gantry", Color(0.95f, 0.25f, 0.1f), 0.4f); });
    WithMesh(Object("Gantry", root), g.Build("gantry"), {gantryPaint, SurfaceMaterial(Surface::Checker)});
    return root;
}

// position is the middle of the front edge at ground level, and the rows climb towards local +z.
// length must be above 0, because the pillar loop steps by a quarter of it.
GameObject* BuildGrandstand(const Vector3& position, float yaw, float length, GameObject* parent) {
    MeshBuilder b(4);
    const int rows = 7;
    const float rise = 0.55f, depth = 0.9f;
    for (int i = 0; i < rows; ++i) {
        // Each step is a solid box from the ground up: row 0 is 0.6 m high and row 6 is 3.9 m.
        float y = 0.6f + i * rise, z = i * depth;
        b.SetSubmesh(0);
        b.AddBox({0, y * 0.5f, z + depth * 0.5f}, {length, y, depth});
        b.SetSubmesh(1);
        // The crowd, seated on each step and facing the track (-z).
        float cz = z + depth * 0.35f;
        b.AddQuad({length * 0.5f, y, cz}, {length * 0.5f, y + 0.7f, cz}, {-length * 0.5f, y + 0.7f, cz},
                  {-length * 0.5f, y, cz}, {0, 0}, {0, 0.125f}, {length / 8.0f, 0.125f}, {length / 8.0f, 0});
    }
    // 0.6 + 3.85 + 3 = 7.45 m, the middle of the roof slab and also the pillar height, so the
    // pillars end inside the slab.
    float top = 0.6f + rows * rise + 3.0f;
    b.SetSubmesh(2);
    b.AddTaperedBox({0, top, rows * depth * 0.5f}, {length + 1.0f, 0.3f, rows * depth + 2.0f}, 1.0f, 1.0f);
    b.SetSubmesh(3);
    // Five pillars: for a 20 m stand at -10, -5, 0, 5 and 10. The 0.01 keeps rounding from
    // dropping the last.
    for (float x = -length * 0.5f; x <= length * 0.5f + 0.01f; x += length / 4.0f)
        b.AddCylinder({x, 0, rows * depth + 0.3f}, 0.15f, top, 6);
    auto roof = Cached("stand roof", [] { return Lit("stand roof", Color(0.1f, 0.45f, 0.95f), 0.5f); });
    GameObject* go = Object("Grandstand", parent, position, yaw);
    WithMesh(go, b.Build("grandstand"),
             {SurfaceMaterial(Surface::Concrete),
              Cached("crowd",
                     [] {
                         auto m = Lit("crowd", Color::white, 0.05f);
                         m->SetMainTexture(SurfaceTexture(Surface::Crowd));
                         m->doubleSided = true;
                         return m;
                     }),
              roof, Steel()});
    return go;
}

// The seed fixes the shape. The draws come from one stream, so one added or moved alters those
// that follow. The trunk loop carries p from the foot to the crown, where the fronds then start.
GameObject* BuildPalmTree(const Vector3& position, float height, int seed, GameObject* parent) {
    kv::RandomStream rnd(static_cast<uint64_t>(seed) * 7919u + 13u);
    MeshBuilder b(2);
    b.SetSubmesh(0);
    // A leaning, curving trunk of rings.
    float lean = rnd.Range(6.0f, 16.0f), bend = rnd.Range(0.0f, 360.0f);
    Vector3 dir = Quaternion::Euler(0, bend, 0) * Vector3::forward;
    Vector3 p = Vector3::zero;
    const int segs = 7;
    for (int i = 0; i < segs; ++i) {
        float t = static_cast<float>(i) / segs;
        float r = kv::Mathf::Lerp(0.24f, 0.14f, t);
        // The lean grows with height, which bends the trunk: for a lean of 10 degrees the first
        // ring tilts 3 and the last about 11.6.
        Vector3 up = (Vector3::up + dir * std::tan((lean * (0.3f + t)) * kv::Mathf::Deg2Rad)).normalized();
        b.SetColor(i % 2 ? Color(0.55f, 0.42f, 0.28f) : Color(0.48f, 0.36f, 0.24f));
        b.PushTransform(p, Quaternion::FromToRotation(Vector3::up, up));
        // Each ring is 2% longer than the step to the next, which closes the joints in the bend.
        b.AddLathe({{r * 1.08f, 0.0f}, {r, height / segs * 1.02f}}, 7);
        b.PopTransform();
        p += up * (height / segs);
    }
    b.SetSubmesh(1);
    int fronds = 8;
    for (int i = 0; i < fronds; ++i) {
        float yaw = 360.0f / fronds * i + rnd.Range(-12.0f, 12.0f);
        float len = height * rnd.Range(0.36f, 0.46f), droop = rnd.Range(25.0f, 45.0f);
        Quaternion rot = Quaternion::Euler(0, yaw, 0);
        Vector3 fwd = rot * Vector3::forward, side = rot * Vector3::right;
        std::vector<Vector3> l, r;
        Vector3 q = p;
        for (int k = 0; k <= 4; ++k) {
            float t = k / 4.0f;
            float w = 0.55f * std::sin(t * 3.14159f) + 0.05f;
            // The angle below level: a frond starts 10 degrees upwards and bends down, so a droop
            // of 35 ends at -10 + 56 = 46.
            float a = (-10.0f + droop * t * 1.6f) * kv::Mathf::Deg2Rad;
            if (k > 0) q += (fwd * std::cos(a) + Vector3::down * std::sin(a)) * (len / 4.0f);
            l.push_back(q - side * w);
            r.push_back(q + side * w);
        }
        b.SetColor(Color::HSVToRGB(rnd.Range(0.26f, 0.33f), 0.75f, rnd.Range(0.5f, 0.7f)));
        b.AddStrip(l, r, 1.0f);
    }
    b.SetSubmesh(0);
    b.SetColor(Color(0.35f, 0.25f, 0.12f));
    for (int i = 0; i < 3; ++i)
        b.AddSphere(p + Quaternion::Euler(0, i * 120.0f, 0) * Vector3(0.2f, -0.25f, 0), 0.14f, 6, 4);
    GameObject* go = Object("PalmTree", parent, position);
    WithMesh(go, b.Build("palm"), {Bark(), Leaf()});
    return go;
}

GameObject* BuildRoundTree(const Vector3& position, float height, int seed, GameObject* parent) {
    kv::RandomStream rnd(static_cast<uint64_t>(seed) * 104729u + 7u);
    MeshBuilder b(2);
    b.SetSubmesh(0);
    b.SetColor(Color(0.42f, 0.3f, 0.2f));
    b.AddCylinder(Vector3::zero, 0.18f, height * 0.45f, 6);
    b.SetSubmesh(1);
    // Three overlapping balls shrink upwards: a 5 m tree has centres at 2.9, 3.6 and 4.3 m and
    // radii of 1.6, 1.3 and 1 m. The lowest reaches down to 1.3 m and so hides the trunk's top at
    // 2.25.
    for (int i = 0; i < 3; ++i) {
        Vector3 c(rnd.Range(-0.5f, 0.5f), height * (0.58f + 0.14f * i), rnd.Range(-0.5f, 0.5f));
        b.SetColor(Color::HSVToRGB(rnd.Range(0.24f, 0.32f), 0.65f, rnd.Range(0.45f, 0.65f)));
        b.AddSphere(c, height * (0.32f - 0.06f * i), 8, 5);
    }
    GameObject* go = Object("Tree", parent, position, rnd.Range(0.0f, 360.0f));
    WithMesh(go, b.Build("tree"),
             {Bark(), Cached("canopy", [] { return Lit("canopy", Color::white, 0.08f); })});
    return go;
}

GameObject* BuildBuilding(const Vector3& position, const Vector3& size, int style, bool night,
                          GameObject* parent) {
    MeshBuilder b(2);
    b.SetSubmesh(0);
    b.SetUvScale(8.0f);
    b.AddBox({0, size.y * 0.5f, 0}, size);
    b.SetSubmesh(1);
    b.SetUvScale(0.0f);
    // On a 20 m building this slab lies from 20 to 20.6 m, and the box on it starts at 20.5, sunk
    // in so that no gap shows.
    b.AddBox({0, size.y + 0.3f, 0}, {size.x + 0.4f, 0.6f, size.z + 0.4f});
    b.AddBox({size.x * 0.2f, size.y + 1.2f, -size.z * 0.1f}, {size.x * 0.25f, 1.4f, size.z * 0.25f});
    // The key carries style and night because the lambda uses both; without the suffix the first
    // building of a style would settle day or night for the rest. The night facade is unlit, so a
    // dark scene does not dim it.
    std::string key = "facade" + std::to_string(style) + (night ? "n" : "d");
    auto facade = Cached(key.c_str(), [&] {
        auto m = std::make_shared<Material>(night ? kv::Shader::Unlit() : kv::Shader::Lit());
        m->SetMainTexture(FacadeTexture(style, night));
        m->SetFloat("_Glossiness", 0.3f);
        return m;
    });
    auto roof = Cached(night ? "roof n" : "roof d", [&] {
        return Lit("roof", night ? Color(0.12f, 0.12f, 0.16f) : Color(0.5f, 0.5f, 0.52f));
    });
    GameObject* go = Object("Building", parent, position);
    WithMesh(go, b.Build("building"), {facade, roof});
    return go;
}

GameObject* BuildCone(const Vector3& position, GameObject* parent) {
    MeshBuilder b;
    b.SetColor(Color(1.0f, 0.42f, 0.05f));
    b.AddBox({0, 0.02f, 0}, {0.42f, 0.04f, 0.42f});
    b.AddLathe({{0.16f, 0.04f}, {0.12f, 0.26f}}, 10);
    b.SetColor(Color(0.96f, 0.96f, 0.96f));
    b.AddLathe({{0.12f, 0.26f}, {0.09f, 0.4f}}, 10);
    b.SetColor(Color(1.0f, 0.42f, 0.05f));
    b.AddLathe({{0.09f, 0.4f}, {0.02f, 0.62f}}, 10);
    // One mesh serves every cone, so the shape must not depend on the arguments.
    static std::shared_ptr<kv::Mesh> mesh;
    if (!mesh) mesh = b.Build("cone");
    GameObject* go = Object("Cone", parent, position);
    WithMesh(go, mesh, {Props()});
    return go;
}

// The arm reaches 1.8 m towards local +z, so yaw decides what the lamp hangs over. With lit off it
// gets a steel head and no Light.
GameObject* BuildStreetLamp(const Vector3& position, float yaw, bool lit, GameObject* parent) {
    MeshBuilder b(2);
    b.SetSubmesh(0);
    b.AddCylinder(Vector3::zero, 0.12f, 7.0f, 6);
    b.AddTube({{0, 6.8f, 0}, {0, 7.4f, 0.6f}, {0, 7.4f, 1.8f}}, 0.07f, 5);
    b.SetSubmesh(1);
    b.AddBox({0, 7.3f, 1.9f}, {0.35f, 0.12f, 0.7f});
    GameObject* go = Object("StreetLamp", parent, position, yaw);
    WithMesh(go, b.Build("street lamp"), {Steel(), lit ? LampGlow() : Steel()});
    if (lit) {
        auto* l = Object("Light", go, {0, 6.8f, 1.9f})->AddComponent<kv::Light>();
        l->type = kv::LightType::Point;
        l->color = Color(1.0f, 0.82f, 0.55f);
        l->intensity = 1.6f;
        l->range = 16.0f;
    }
    return go;
}

GameObject* BuildBillboard(const Vector3& position, float yaw, int brand, GameObject* parent) {
    MeshBuilder b(2);
    b.SetSubmesh(0);
    for (float x : {-2.6f, 2.6f}) b.AddBox({x, 1.2f, 0.1f}, {0.14f, 2.4f, 0.14f});
    b.AddBox({0, 3.3f, 0.1f}, {6.4f, 1.8f, 0.12f});
    b.SetSubmesh(1);
    // The advert faces local -z, 1 cm in front of the panel's face at z = 0.04 so that the two do
    // not flicker, and stops 0.1 m short of its edges, leaving a frame.
    b.AddQuad({-3.1f, 2.5f, 0.03f}, {-3.1f, 4.1f, 0.03f}, {3.1f, 4.1f, 0.03f}, {3.1f, 2.5f, 0.03f});
    std::string key = "billboard" + std::to_string(brand);
    auto ad = Cached(key.c_str(), [&] {
        auto m = Lit("billboard", Color::white, 0.3f);
        m->SetMainTexture(BillboardTexture(brand));
        return m;
    });
    GameObject* go = Object("Billboard", parent, position, yaw);
    WithMesh(go, b.Build("billboard"), {Steel(), ad});
    return go;
}

// center is the middle of the square. The texture repeats every 8 m, as on the run-off, so a 400 m
// ground has 50 repeats each way.
GameObject* BuildGround(const Vector3& center, float size, Surface surface, GameObject* parent) {
    MeshBuilder b;
    float h = size * 0.5f, tiles = size / 8.0f;
    b.AddQuad({-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 0}, {0, tiles}, {tiles, tiles}, {tiles, 0});
    GameObject* go = Object("Ground", parent, center);
    auto* r = WithMesh(go, b.Build("ground"), {SurfaceMaterial(surface)})->GetComponent<kv::MeshRenderer>();
    r->castShadows = false;
    return go;
}

}  // namespace content

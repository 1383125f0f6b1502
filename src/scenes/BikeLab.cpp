#include "scenes/BikeLab.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/Skies.h"
#include "content/Spline.h"
#include "content/TrackKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scenes/UiBuild.h"
#include "vehicle/BikeRaceLink.h"
#include "vehicle/MotorbikeTemplate.h"
#include "vehicle/MotorbikeTuning.h"
#include "vehicle/Motorbike_Controller.h"

using namespace kv;
using content::Surface;
using ui::Place;

namespace {

constexpr float kRoadWidth = 24.0f;      // metres of ridable surface on the straights and the bend
constexpr float kAsphaltWidth = 14.0f;   // metres of it drawn as asphalt, kerbs and run-off outside
constexpr float kStraightEnd = 3300.0f;  // z of the bend's start, metres from the spawn
constexpr float kBendRadius = 120.0f;    // metres, to the road's centre line
constexpr float kBankDegrees = 15.0f;
constexpr float kReturnLength = 600.0f;  // metres
constexpr float kPadHalf = 150.0f;       // metres: the flat area around the spawn
constexpr float kRoadLift = 0.03f;       // metres the drawn road sits above its collider (no z-fighting)
// Metres of catch fence the bend's barriers carry above their drawn height: a bike ridden straight on
// at the bend climbs the bank as if it were a ramp and would clear the tyres alone.
constexpr float kCatchFenceHeight = 3.0f;
constexpr float kBarrierThickness =
    1.0f;  // metres, the bend barriers' colliders (thick: nothing punches through)
constexpr float kBarrierFooting = 0.5f;  // metres they reach below the road's edge
const Vector3 kSpawn{0.0f, 0.0f, 0.0f};

// ---------------------------------------------------------------- behaviours of the lab

// Keyboard to bike, the way the player's controls hand inputs over: throttle open passes the brake
// through, throttle closed sends the coasting brake of 0.1. Without a race manager the lab also
// starts the engine and plays the crash sounds, and puts a bike that fell off the world back at the
// start.
class LabRider : public Behaviour {
public:
    Ref<Motorbike_Controller> bike;
    void OnEnable() override {
        BikeRaceLink::engineSoundStarted = [] { return true; };
        BikeRaceLink::playSoundAt = &CrashSound;
        if (PhysicsWorld* physics = PhysicsWorld::Current())
            physics->SetBelowFloorHandler([self = Ref<LabRider>(this)](Rigidbody& body) {
                if (self && self->bike && self->bike->rigid.get() == &body) self->Reset();
            });
    }
    void OnDisable() override {
        BikeRaceLink::engineSoundStarted = nullptr;
        BikeRaceLink::playSoundAt = nullptr;
        if (PhysicsWorld* physics = PhysicsWorld::Current()) physics->SetBelowFloorHandler(nullptr);
    }
    void Update() override {
        if (!bike) return;
        float vertical = Input::GetAxis("Vertical");
        float accel = std::fmax(0.0f, std::fmin(1.0f, vertical));
        float brake = std::fmax(0.0f, std::fmin(1.0f, -vertical));
        bike->motorInput = accel > 0.0f ? accel : 0.0f;
        bike->brakeInput = accel > 0.0f ? brake : 0.1f;
        bike->steerInput = Input::GetAxis("Horizontal");
        bike->usingNitro = Input::GetKey("Left Shift");
        if (Input::GetKeyDown("R")) Reset();
    }
    void Reset() {
        bike->rigid->SetVelocity(Vector3::zero);
        bike->rigid->SetAngularVelocity(Vector3::zero);
        bike->rigid->SetPosition(kSpawn);
        bike->rigid->SetRotation(Quaternion::identity);
    }

private:
    static void CrashSound(const AudioClipPtr& clip, const Vector3& point, float volume, float pitch) {
        if (!clip) return;
        GameObject* go = GameObject::Create("Crash audio");
        go->transform()->SetPosition(point);
        auto* source = go->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(clip);
        source->SetSpatialBlend(1.0f);
        source->SetMinDistance(3.0f);
        source->SetVolume(volume);
        source->SetPitch(pitch);
        source->Play();
        Destroy(go, clip->length());
    }
};

// A view from behind and above the bike that swings round after it: the heading it looks along is
// smoothed, not the position, so the bike stays put on screen at any speed. The view widens with speed.
class LabChaseCamera : public Behaviour {
public:
    Ref<Transform> target;
    Ref<Motorbike_Controller> bike;
    Ref<Camera> camera;
    float distance = 5.2f;  // metres behind
    float height = 1.9f;    // metres above the ground point
    void LateUpdate() override {
        if (!target) return;
        float dt = Time::deltaTime();
        Vector3 flat = target->forward();
        flat.y = 0.0f;
        flat = flat.sqrMagnitude() > 1e-4f ? flat.normalized() : heading_;
        heading_ = Vector3::Slerp(heading_, flat, 1.0f - std::exp(-4.0f * dt)).normalized();
        Vector3 focus = target->position() + Vector3::up * 1.0f;
        Vector3 wanted = target->position() - heading_ * distance + Vector3::up * height;
        float follow = 1.0f - std::exp(-25.0f * dt);
        transform()->SetPosition(Vector3::Lerp(transform()->position(), wanted, follow));
        transform()->LookAt(focus + heading_ * 2.0f);
        if (camera && bike) {
            float fov = 62.0f + 14.0f * Mathf::Clamp01(bike->currentSpeed / 170.0f);
            camera->fieldOfView = Mathf::Lerp(camera->fieldOfView, fov, 1.0f - std::exp(-3.0f * dt));
        }
    }

private:
    Vector3 heading_ = Vector3::forward;
};

// Speed, gear and nitro of the bike on a label, and the rider's pose chosen from the bike's state the
// way the race HUD does it for the player (the lab counts as racing, so a standing rider puts a foot
// down).
class LabReadout : public Behaviour {
public:
    Ref<Motorbike_Controller> bike;
    Ref<Text> label;
    void Update() override {
        if (!bike || !label) return;
        char line[96];
        std::snprintf(line, sizeof line, "%.0f %s   GEAR %d   NITRO %.0f%%", bike->currentSpeed,
                      bike->_speedUnit == SpeedUnit::MPH ? "MPH" : "KPH", bike->currentGear,
                      bike->nitroCapacity * 100.0f);
        label->SetText(line);
        RiderPose();
    }

private:
    void RiderPose() {
        float speed = bike->currentSpeed;
        bool moving = speed != 0.0f;
        if (bike->MovingDirection == -1.0f && moving)
            bike->ChangeAiAnim("BackWardAnim", 1.0f);
        else if (bike->targetAngle.z <= -0.1f && moving)
            bike->ChangeAiAnim("leanrightAnim", 0.3f);
        else if (bike->targetAngle.z >= 0.1f && moving)
            bike->ChangeAiAnim("leanleftAnim", 0.3f);
        else if (speed <= 2.0f)
            bike->ChangeAiAnim("OneLegControlAnim", 1.0f);
        else if (speed >= 3.0f && speed <= 10.0f)
            bike->ChangeAiAnim("startfromzeroAnim", 1.0f);
        else if (speed >= 5.0f)
            bike->ChangeAiAnim("driveloopanim", 0.3f);
    }
};

// ---------------------------------------------------------------- ridable surfaces

std::shared_ptr<Material> Paint(const Color& c, float gloss = 0.2f) {
    auto m = std::make_shared<Material>("Lit");
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// A static box the bike rides on or hits; drawn only when given a material.
GameObject* Slab(const std::string& name, Vector3 center, Vector3 size,
                 std::shared_ptr<Material> look = nullptr, float uvMetres = 0.0f) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(center);
    go->AddComponent<BoxCollider>()->SetSize(size);
    if (look) {
        MeshBuilder mb;
        mb.SetUvScale(uvMetres);
        mb.AddBox(Vector3::zero, size);
        go->AddComponent<MeshRenderer>(mb.Build(name), std::move(look));
    }
    return go;
}

// One static mesh collider (clockwise seen from above), drawn only when given a colour.
GameObject* MeshSurface(const std::string& name, std::vector<Vector3> v, std::vector<int> idx,
                        const Color* color = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (color) {
        MeshBuilder mb;
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            mb.AddTriangle(v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]);
        go->AddComponent<MeshRenderer>(mb.Build(name), Paint(*color, 0.3f));
    }
    go->AddComponent<MeshCollider>()->SetTriangles(std::move(v), std::move(idx));
    return go;
}

// A grid of quads from a row-major vertex grid (cols × rows), each quad as two clockwise triangles.
std::vector<int> GridIndices(int cols, int rows) {
    std::vector<int> idx;
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i + 1 < cols; ++i) {
            int a = j * cols + i, b = a + 1, c = a + cols, d = c + 1;
            idx.insert(idx.end(), {a, c, d, a, d, b});
        }
    }
    return idx;
}

// ---------------------------------------------------------------- the banked bend

// The 180° right-hand bend at the end of the straight: banked to kBankDegrees about its inner edge, the
// bank easing in and out over the first and last 30° so it meets the flat straights without a step.
struct Bend {
    static constexpr int kAlong = 72;
    const Vector3 centre{kBendRadius, 0.0f, kStraightEnd};

    // theta: 0 at the straight's end to π at the return straight; offset: metres outwards from the
    // centre line; lift: metres above the banked surface.
    Vector3 At(float theta, float offset, float lift = 0.0f) const {
        float ease = Mathf::SmoothStep(0.0f, 1.0f, std::fmin(theta, Mathf::PI - theta) / (Mathf::PI / 6.0f));
        float slope = std::tan(kBankDegrees * Mathf::Deg2Rad * ease);
        float r = kBendRadius + offset;
        float y = (offset + kRoadWidth * 0.5f) * slope + lift;
        return centre + Vector3(-std::cos(theta) * r, y, std::sin(theta) * r);
    }
    std::vector<Vector3> Line(float offset, float lift) const {
        std::vector<Vector3> pts;
        for (int j = 0; j <= kAlong; ++j) pts.push_back(At(Mathf::PI * j / kAlong, offset, lift));
        return pts;
    }
};

// A kit barrier along a line of the bend (side: the sign of the offset, which way it faces) with a
// collider of its height and the catch fence above it: a solid box per segment, since a bike that
// meets a one-sided wall of triangles edge-on at speed can slip through it.
void BendBarrier(GameObject* course, const std::vector<Vector3>& line, float side, float height,
                 content::BarrierStyle style) {
    content::BuildBarrier(content::Spline(line, false), side, height, style, course);
    const float tall = height + kCatchFenceHeight + kBarrierFooting;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Vector3 along = line[i + 1] - line[i];
        Vector3 mid = Vector3::Lerp(line[i], line[i + 1], 0.5f);
        GameObject* wall = GameObject::Create("BendWall", course->transform());
        wall->transform()->SetPosition(mid + Vector3::up * (tall * 0.5f - kBarrierFooting));
        wall->transform()->SetRotation(Quaternion::LookRotation(Vector3(along.x, 0.0f, along.z)));
        // Overlapping a little end to end, so no seam opens on the outside of the curve.
        wall->AddComponent<BoxCollider>()->SetSize({kBarrierThickness, tall, along.magnitude() + 0.3f});
    }
}

void BankedBend(GameObject* course) {
    const Bend bend;
    const int across = 5;
    std::vector<Vector3> v;
    for (int j = 0; j <= Bend::kAlong; ++j) {
        // i = 0 is the outer edge, so that the rows run left to right in the direction of travel.
        for (int i = 0; i <= across; ++i)
            v.push_back(bend.At(Mathf::PI * j / Bend::kAlong, kRoadWidth * 0.5f - kRoadWidth * i / across));
    }
    MeshSurface("BankedBend", std::move(v), GridIndices(across + 1, Bend::kAlong + 1));

    // Drawn like the kit's road: run-off, kerb, asphalt, kerb, run-off from the outside in. The bank
    // is flat across, so each band is one strip on the collider's plane.
    content::RoadOptions road;
    float hw = kRoadWidth * 0.5f, asphalt = kAsphaltWidth * 0.5f, kerb = asphalt + road.kerbWidth;
    MeshBuilder mb(3);
    auto band = [&](int submesh, float outer, float inner, float lift, float vPerUnit) {
        mb.SetSubmesh(submesh);
        mb.AddStrip(bend.Line(outer, lift), bend.Line(inner, lift), vPerUnit);
    };
    band(2, hw, kerb, kRoadLift * 0.5f, 1.0f / 8.0f);
    band(1, kerb, asphalt, kRoadLift + 0.01f, 0.5f);
    band(0, asphalt, -asphalt, kRoadLift, 1.0f / kAsphaltWidth);
    band(1, -asphalt, -kerb, kRoadLift + 0.01f, 0.5f);
    band(2, -kerb, -hw, kRoadLift * 0.5f, 1.0f / 8.0f);
    GameObject* look = GameObject::Create("BankedBendLook", course->transform());
    auto* r = look->AddComponent<MeshRenderer>();
    r->SetSharedMesh(mb.Build("banked bend"));
    r->SetSharedMaterials({content::SurfaceMaterial(Surface::Asphalt),
                           content::SurfaceMaterial(Surface::Kerb),
                           content::SurfaceMaterial(Surface::Gravel)});
    r->castShadows = false;

    // The embankment under the raised outer edge: a concrete lip for the tyre wall and a face down to
    // the grass.
    MeshBuilder bank;
    std::vector<Vector3> lipIn = bend.Line(hw, kRoadLift * 0.5f),
                         lipOut = bend.Line(hw + 1.2f, kRoadLift * 0.5f);
    std::vector<Vector3> foot = lipOut;
    for (Vector3& p : foot) p.y = -0.05f;
    bank.AddStrip(lipOut, lipIn, 0.25f);
    bank.AddStrip(foot, lipOut, 0.25f);
    GameObject* embankment = GameObject::Create("Embankment", course->transform());
    embankment->AddComponent<MeshRenderer>(bank.Build("embankment"),
                                           content::SurfaceMaterial(Surface::Concrete));

    // A tyre wall along the raised outer edge and an armco on the inside, both solid.
    BendBarrier(course, bend.Line(hw + 0.6f, 0.0f), -0.01f, 1.1f, content::BarrierStyle::TyreWall);
    BendBarrier(course, bend.Line(-hw - 0.6f, 0.0f), 0.01f, 0.8f, content::BarrierStyle::Armco);
}

// ---------------------------------------------------------------- the rest of the course

// A wedge 8 m wide rising 12° over 20 m, dropping straight down at its top end.
void Ramp() {
    const float x = -60.0f, z0 = 40.0f, length = 20.0f, halfWidth = 4.0f;
    const float top = length * std::tan(12.0f * Mathf::Deg2Rad);
    std::vector<Vector3> v = {{x - halfWidth, 0, z0},
                              {x + halfWidth, 0, z0},
                              {x - halfWidth, top, z0 + length},
                              {x + halfWidth, top, z0 + length},
                              {x - halfWidth, 0, z0 + length},
                              {x + halfWidth, 0, z0 + length}};
    // Slope, back face and the two sides.
    std::vector<int> idx = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3, 0, 4, 2, 1, 3, 5};
    const Color orange(0.95f, 0.55f, 0.12f);
    MeshSurface("Ramp", std::move(v), std::move(idx), &orange);
}

// A straight road of the kit between two points on the ground, with a barrier each side that the
// bike cannot pass (a box the barrier's height along each).
void KitStraight(GameObject* course, Vector3 from, Vector3 to, float barrierFrom, bool stands) {
    content::Spline line({from, Vector3::Lerp(from, to, 0.5f), to}, false);
    content::RoadOptions road;
    road.width = kAsphaltWidth;
    road.runoff = (kRoadWidth - kAsphaltWidth) * 0.5f - road.kerbWidth;
    road.runoffSurface = Surface::Gravel;
    content::BuildRoad(line, road, course);

    Vector3 dir = (to - from).normalized();
    Vector3 right = Vector3::Cross(Vector3::up, dir);
    float side = kRoadWidth * 0.5f + 0.3f;
    float length = (to - from).magnitude() - barrierFrom;
    Vector3 mid = from + dir * (barrierFrom + length * 0.5f);
    Quaternion along = Quaternion::LookRotation(dir);
    for (float s : {-1.0f, 1.0f}) {
        GameObject* wall = GameObject::Create("Barrier wall", course->transform());
        wall->transform()->SetPosition(mid + right * (s * (side + 0.15f)) + Vector3::up * 0.5f);
        wall->transform()->SetRotation(along);
        wall->AddComponent<BoxCollider>()->SetSize({0.4f, 1.0f, length});
    }
    content::Spline fence({from + dir * barrierFrom, mid, to}, false);
    content::BuildBarrier(fence, side, 0.8f, content::BarrierStyle::Armco, course);
    content::BuildBarrier(fence, -side, 0.9f,
                          stands ? content::BarrierStyle::TyreWall : content::BarrierStyle::Armco, course);
}

void Markings(GameObject* course) {
    MeshBuilder mb;
    for (float z = -100.0f; z < kStraightEnd; z += 12.0f) mb.AddBox({0.0f, 0.005f, z}, {0.18f, 0.01f, 4.0f});
    GameObject* go = GameObject::Create("Markings", course->transform());
    auto* r = go->AddComponent<MeshRenderer>(mb.Build("Markings"), Paint(Color(0.92f, 0.92f, 0.86f), 0.1f));
    r->castShadows = false;
    // A red and white post at every 500 m beyond the left barrier.
    MeshBuilder posts(2);
    for (float z = 500.0f; z < kStraightEnd; z += 500.0f) {
        for (int k = 0; k < 4; ++k) {
            posts.SetSubmesh(k % 2);
            posts.AddBox({-kRoadWidth * 0.5f - 2.0f, 0.4f + k * 0.8f, z}, {0.3f, 0.8f, 0.3f});
        }
    }
    auto* pr = GameObject::Create("DistancePosts", course->transform())->AddComponent<MeshRenderer>();
    pr->SetSharedMesh(posts.Build("distance posts"));
    pr->SetSharedMaterials({Paint(Color(0.85f, 0.1f, 0.08f)), Paint(Color(0.95f, 0.95f, 0.95f))});
}

// Trees in loose rows beyond the barriers, thinning out down the straight; a few round the pad.
void Scenery(GameObject* course) {
    RandomStream rnd(11);
    for (float z = -140.0f; z < kStraightEnd + 200.0f; z += z < 600.0f ? 22.0f : 60.0f) {
        for (float side : {-1.0f, 1.0f}) {
            float x = side * rnd.Range(28.0f, 90.0f);
            if (z < kPadHalf + 10.0f) x = side * rnd.Range(kPadHalf + 8.0f, kPadHalf + 40.0f);
            if (z > kStraightEnd - 150.0f && side > 0.0f) continue;  // the bend's infield stays open
            content::BuildRoundTree({x, 0.0f, z + rnd.Range(-6.0f, 6.0f)}, rnd.Range(6.0f, 11.0f),
                                    static_cast<int>(rnd.Range(0, 1 << 20)), course);
        }
    }
    for (int i = 0; i < 14; ++i) {
        float x = rnd.Range(-kPadHalf, kPadHalf);
        content::BuildRoundTree({x, 0.0f, -kPadHalf - rnd.Range(10.0f, 40.0f)}, rnd.Range(6.0f, 10.0f),
                                i * 37 + 5, course);
    }
    // Billboards down the straight's right side and a grandstand by the start.
    for (int i = 0; i < 8; ++i)
        content::BuildBillboard({kRoadWidth * 0.5f + 5.0f, 0.0f, 220.0f + i * 360.0f}, -90.0f, i, course);
    content::BuildGrandstand({-kRoadWidth * 0.5f - 8.0f, 0.0f, 260.0f}, 90.0f, 40.0f, course);
}

// Cones: a slalom on the pad, a gate in front of the ramp and a row along the wall.
void Cones(GameObject* course) {
    for (int i = 0; i < 10; ++i)
        content::BuildCone({-28.0f + (i % 2) * 3.0f, 0.0f, -40.0f + i * 12.0f}, course);
    for (int i = 0; i < 6; ++i) {
        content::BuildCone({-65.0f, 0.0f, 10.0f + i * 5.0f}, course);
        content::BuildCone({-55.0f, 0.0f, 10.0f + i * 5.0f}, course);
    }
    for (float x = 41.0f; x < 70.0f; x += 3.0f) content::BuildCone({x, 0.0f, 57.5f}, course);
}

void StartGantry(GameObject* course, const content::Spline& straight) {
    content::BuildStartLine(straight, 112.0f, kAsphaltWidth, course);
    // The gantry's pillars are solid.
    for (float s : {-1.0f, 1.0f})
        Slab("Gantry pillar", {s * (kAsphaltWidth * 0.5f + 1.5f), 3.5f, 12.0f}, {0.8f, 7.0f, 0.8f});
}

void Course() {
    GameObject* course = GameObject::Create("Course");
    course->transform()->SetPosition({0.0f, kRoadLift, 0.0f});
    // The ground the bike rides on: the pad, the straights (ridable beyond the drawn asphalt) and, a
    // little lower, the grass everywhere else.
    Slab("FlatArea", {0.0f, -0.5f, 0.0f}, {2.0f * kPadHalf, 1.0f, 2.0f * kPadHalf});
    float length = kStraightEnd - kPadHalf;
    Slab("Straight", {0.0f, -0.5f, kPadHalf + length * 0.5f}, {kRoadWidth, 1.0f, length});
    Slab("ReturnStraight", {2.0f * kBendRadius, -0.5f, kStraightEnd - kReturnLength * 0.5f},
         {kRoadWidth, 1.0f, kReturnLength});
    Slab("Field", {kBendRadius, -0.53f, kStraightEnd * 0.5f}, {4400.0f, 1.0f, 4400.0f});
    content::BuildGround({kBendRadius, -0.06f - kRoadLift, kStraightEnd * 0.5f}, 4400.0f, Surface::Grass,
                         course);
    content::BuildGround({0.0f, -kRoadLift, 0.0f}, 2.0f * kPadHalf, Surface::Concrete, course);

    content::Spline straight({{0, 0, -100.0f}, {0, 0, 1500.0f}, {0, 0, kStraightEnd}}, false);
    KitStraight(course, {0, 0, -100.0f}, {0, 0, kStraightEnd}, kPadHalf + 100.0f, true);
    KitStraight(course, {2.0f * kBendRadius, 0, kStraightEnd},
                {2.0f * kBendRadius, 0, kStraightEnd - kReturnLength}, 0.0f, false);
    BankedBend(course);
    Ramp();
    Slab("Wall", {55.0f, 1.25f, 60.0f}, {30.0f, 2.5f, 0.2f}, content::SurfaceMaterial(Surface::TyreWall),
         2.5f);
    Markings(course);
    StartGantry(course, straight);
    Cones(course);
    Scenery(course);
}

void Sky(Light* sun) {
    content::ApplySky(content::DaySky(1), sun);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    RenderSettings::SetFogStartDistance(250.0f);
    RenderSettings::SetFogEndDistance(2600.0f);
}

}  // namespace

void BuildBikeLab(Scene&) {
    World* world = World::Current();
    if (!world->GetSubsystem<PhysicsWorld>()) world->AddSubsystem<PhysicsWorld>();

    GameObject* sunGo = GameObject::Create("Sun");
    auto* sun = sunGo->AddComponent<Light>();
    Sky(sun);
    Course();

    MotorbikeTuning tuning = MotorbikeTuning::LoadOrDefault(MotorbikeTuning::DefaultPath());
    Motorbike_Controller* bike = CreateMotorbike("PlayerBike", tuning, MotorbikeLook{});
    bike->gameObject()->tag = "Player";
    bike->transform()->SetPosition(kSpawn);
    bike->IsAi = false;
    bike->controllable = true;
    bike->enableNitro = true;
    bike->gameObject()->AddComponent<LabRider>()->bike = bike;

    GameObject* cam = GameObject::Create("LabCamera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition(kSpawn + Vector3(0.0f, 1.9f, -5.2f));
    auto* camera = cam->AddComponent<Camera>();
    camera->nearClipPlane = 0.2f;
    camera->farClipPlane = 3000.0f;
    camera->fieldOfView = 62.0f;
    auto* chase = cam->AddComponent<LabChaseCamera>();
    chase->target = bike->transform();
    chase->bike = bike;
    chase->camera = camera;

    GameObject* canvas = ui::Canvas("BikeLabCanvas");
    Text* stats = ui::Label(canvas, "bikeLabStats", "", Place::Anchored({0.0f, 1.0f}, 40, -30, 1100, 90), 54,
                            ui::theme::kText, true, TextAnchor::MiddleLeft);
    ui::Label(canvas, "bikeLabHelp", "Arrows / WASD ride   Left Shift nitro   R back to the start",
              Place::Anchored({0.0f, 0.0f}, 40, 30, 1400, 60), 32, ui::theme::kTextDim, false,
              TextAnchor::MiddleLeft);
    auto* readout = canvas->AddComponent<LabReadout>();
    readout->bike = bike;
    readout->label = stats;
}

#include "scenes/BikeLab.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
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
#include "scenes/UiBuild.h"
#include "vehicle/MotorbikeTemplate.h"
#include "vehicle/MotorbikeTuning.h"
#include "vehicle/Motorbike_Controller.h"

using namespace kv;
using ui::Place;

namespace {

constexpr float kRoadWidth = 24.0f;      // metres
constexpr float kStraightEnd = 3300.0f;  // z of the bend's start, metres from the spawn
constexpr float kBendRadius = 120.0f;    // metres, to the road's centre line
constexpr float kBankDegrees = 15.0f;
constexpr float kReturnLength = 600.0f;  // metres
const Vector3 kSpawn{0.0f, 0.0f, 0.0f};

// ---------------------------------------------------------------- behaviours of the lab

// Keyboard to bike, the way the player's controls hand inputs over: throttle open passes the brake
// through, throttle closed sends the coasting brake of 0.1.
class LabRider : public Behaviour {
public:
    Ref<Motorbike_Controller> bike;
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
};

// A smoothed view from behind and above the bike.
class LabChaseCamera : public Behaviour {
public:
    Ref<Transform> target;
    float distance = 6.5f;  // metres behind
    float height = 2.3f;    // metres above
    void LateUpdate() override {
        if (!target) return;
        Vector3 flat = target->forward();
        flat.y = 0.0f;
        flat = flat.sqrMagnitude() > 1e-4f ? flat.normalized() : Vector3::forward;
        Vector3 wanted = target->position() - flat * distance + Vector3::up * height;
        float follow = 1.0f - std::exp(-8.0f * Time::deltaTime());
        transform()->SetPosition(Vector3::Lerp(transform()->position(), wanted, follow));
        transform()->LookAt(target->position() + Vector3::up * 1.0f);
    }
};

// Speed, gear and nitro of the bike on a label.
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
    }
};

// ---------------------------------------------------------------- geometry

std::shared_ptr<Material> Paint(const Color& c) {
    auto m = std::make_shared<Material>("Lit");
    m->SetColor(c);
    return m;
}

GameObject* Slab(const std::string& name, Vector3 center, Vector3 size, const Color& color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(center);
    go->AddComponent<BoxCollider>()->SetSize(size);
    MeshBuilder mb;
    mb.SetColor(Color::white);
    mb.AddBox(Vector3::zero, size);
    go->AddComponent<MeshRenderer>(mb.Build(name), Paint(color));
    return go;
}

// One static object carrying the same triangles for collision and drawing (clockwise seen from above).
GameObject* Surface(const std::string& name, std::vector<Vector3> v, std::vector<int> idx,
                    const Color& color) {
    MeshBuilder mb;
    mb.SetColor(Color::white);
    for (size_t i = 0; i + 2 < idx.size(); i += 3) mb.AddTriangle(v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]);
    GameObject* go = GameObject::Create(name);
    go->AddComponent<MeshRenderer>(mb.Build(name), Paint(color));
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

// The 180° right-hand bend at the end of the straight: banked to kBankDegrees about its inner edge, the
// bank easing in and out over the first and last 30° so it meets the flat straights without a step.
void BankedBend() {
    const int along = 72, across = 5;
    const Vector3 centre{kBendRadius, 0.0f, kStraightEnd};
    std::vector<Vector3> v;
    for (int j = 0; j <= along; ++j) {
        float theta = Mathf::PI * j / along;
        float ease = Mathf::SmoothStep(0.0f, 1.0f, std::fmin(theta, Mathf::PI - theta) / (Mathf::PI / 6.0f));
        float slope = std::tan(kBankDegrees * Mathf::Deg2Rad * ease);
        for (int i = 0; i <= across; ++i) {
            // i = 0 is the outer edge, so that the rows run left to right in the direction of travel.
            float offset = kRoadWidth * 0.5f - kRoadWidth * i / across;  // outwards from the centre line
            float r = kBendRadius + offset;
            float y = (offset + kRoadWidth * 0.5f) * slope;
            v.push_back(centre + Vector3(-std::cos(theta) * r, y, std::sin(theta) * r));
        }
    }
    Surface("BankedBend", std::move(v), GridIndices(across + 1, along + 1), Color(0.22f, 0.23f, 0.26f));
}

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
    Surface("Ramp", std::move(v), std::move(idx), Color(0.85f, 0.55f, 0.15f));
}

void Markings() {
    MeshBuilder mb;
    mb.SetColor(Color::white);
    for (float z = 160.0f; z < kStraightEnd; z += 20.0f) mb.AddBox({0.0f, 0.01f, z}, {0.3f, 0.02f, 6.0f});
    for (float z = 500.0f; z < kStraightEnd; z += 500.0f) {
        mb.AddBox({-kRoadWidth * 0.5f - 2.0f, 1.5f, z}, {0.2f, 3.0f, 0.2f});  // distance posts
        mb.AddBox({kRoadWidth * 0.5f + 2.0f, 1.5f, z}, {0.2f, 3.0f, 0.2f});
    }
    GameObject* go = GameObject::Create("Markings");
    go->AddComponent<MeshRenderer>(mb.Build("Markings"), Paint(Color(0.95f, 0.95f, 0.9f)));
}

void Ground() {
    Slab("FlatArea", {0.0f, -0.5f, 0.0f}, {300.0f, 1.0f, 300.0f}, Color(0.30f, 0.42f, 0.30f));
    float length = kStraightEnd - 150.0f;
    Slab("Straight", {0.0f, -0.5f, 150.0f + length * 0.5f}, {kRoadWidth, 1.0f, length},
         Color(0.22f, 0.23f, 0.26f));
    BankedBend();
    Slab("ReturnStraight", {2.0f * kBendRadius, -0.5f, kStraightEnd - kReturnLength * 0.5f},
         {kRoadWidth, 1.0f, kReturnLength}, Color(0.22f, 0.23f, 0.26f));
    Ramp();
    Slab("Wall", {55.0f, 1.25f, 60.0f}, {30.0f, 2.5f, 0.2f}, Color(0.80f, 0.15f, 0.12f));
    Markings();
}

// ---------------------------------------------------------------- the bike's stand-in looks

void Look(Transform* node, const std::string& name, MeshBuilder& mb, const Color& color) {
    if (!node) return;
    node->gameObject()->AddComponent<MeshRenderer>(mb.Build(name), Paint(color));
}

void BikeLooks(Motorbike_Controller* bike, const MotorbikeTuning& t) {
    MeshBuilder body;
    body.SetColor(Color::white);
    body.AddBox({0.0f, 0.62f, 0.05f}, {0.32f, 0.32f, 1.25f});  // frame and tank
    body.AddBox({0.0f, 0.78f, -0.45f}, {0.28f, 0.1f, 0.55f});  // seat
    body.AddBox({0.0f, 1.05f, -0.2f}, {0.36f, 0.5f, 0.28f});   // rider
    body.AddSphere({0.0f, 1.45f, -0.05f}, 0.15f, 10, 6);       // helmet
    Look(bike->chassis, "BikeBody", body, Color(0.9f, 0.25f, 0.1f));
    for (Transform* wheel : {bike->frontWheelTransform.get(), bike->rearWheelTransform.get()}) {
        MeshBuilder tyre;
        tyre.SetColor(Color::white);
        tyre.AddTorusX(Vector3::zero, t.wheelRadius - 0.05f, 0.05f, 18, 6);
        tyre.AddBox(Vector3::zero, {0.06f, t.wheelRadius * 1.6f, 0.06f});  // a spoke, to see it turn
        Look(wheel, "Tyre", tyre, Color(0.08f, 0.08f, 0.08f));
    }
    MeshBuilder bars;
    bars.SetColor(Color::white);
    bars.AddBox(Vector3::zero, {0.7f, 0.04f, 0.04f});
    Look(bike->handlebars, "Bars", bars, Color(0.6f, 0.6f, 0.65f));
    MeshBuilder lamp;
    lamp.SetColor(Color::white);
    lamp.AddBox(Vector3::zero, {0.2f, 0.06f, 0.04f});
    if (bike->brakelightGroup) {
        auto m = Paint(Color(1.0f, 0.1f, 0.1f));
        m->SetColor("_EmissionColor", Color(1.0f, 0.1f, 0.05f));
        bike->brakelightGroup->AddComponent<MeshRenderer>(lamp.Build("BrakeLamp"), m);
    }
}

}  // namespace

void BuildBikeLab(Scene&) {
    World* world = World::Current();
    if (!world->GetSubsystem<PhysicsWorld>()) world->AddSubsystem<PhysicsWorld>();

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
    sun->AddComponent<Light>()->intensity = 1.1f;
    Ground();

    MotorbikeTuning tuning = MotorbikeTuning::Load(MotorbikeTuning::DefaultPath());
    Motorbike_Controller* bike = CreateMotorbike("PlayerBike", tuning);
    bike->gameObject()->tag = "Player";
    bike->transform()->SetPosition(kSpawn);
    bike->IsAi = false;
    bike->controllable = true;
    bike->enableNitro = true;
    BikeLooks(bike, tuning);
    bike->gameObject()->AddComponent<LabRider>()->bike = bike;

    GameObject* cam = GameObject::Create("LabCamera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition(kSpawn + Vector3(0.0f, 2.3f, -6.5f));
    auto* camera = cam->AddComponent<Camera>();
    camera->farClipPlane = 4000.0f;
    camera->fieldOfView = 65.0f;
    cam->AddComponent<LabChaseCamera>()->target = bike->transform();

    GameObject* canvas = ui::Canvas("BikeLabCanvas");
    Text* stats = ui::Label(canvas, "bikeLabStats", "", Place::Anchored({0.0f, 1.0f}, 40, -30, 1100, 90), 54,
                            ui::theme::kText, true, TextAnchor::MiddleLeft);
    ui::Label(canvas, "bikeLabHelp", "Arrows / WASD ride   Left Shift nitro   R back to the start",
              Place::Anchored({0.0f, 0.0f}, 40, 30, 1400, 60), 32, ui::theme::kMuted, false,
              TextAnchor::MiddleLeft);
    auto* readout = canvas->AddComponent<LabReadout>();
    readout->bike = bike;
    readout->label = stats;
}

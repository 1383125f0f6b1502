// The garage's 3-D room and the catalogues the menu controller works on.
#include "content/BikeModels.h"
#include "content/BikeStyles.h"
#include "content/RiderModel.h"
#include "content/Skies.h"
#include "content/Textures.h"
#include "decor/RotateObject.h"
#include "decor/env.h"
#include "menu/MenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scenes/MenuSceneParts.h"

using kv::Color;
using kv::GameObject;
using kv::Vector3;

namespace menuscene {

namespace {

// Where the shown bike stands on the turntable (its ground point) and where sunk bikes wait.
const Vector3 kStand{0.04978412f, -0.7399999f, 1.550057f};
constexpr float kSunkY = -15.0f;
constexpr float kFloorY = -0.84f;             // m: the turntable's top is the bike's ground
const Vector3 kCameraAt{0.0f, 1.25f, -6.1f};  // m
constexpr float kCameraLookY = 0.72f;         // m: the height the camera looks at over the stand
// A coloured lamp sweeping round above the turntable, like a showroom's rotating spot.
const Vector3 kSpinLampAt{0.0f, 2.6f, 0.0f};    // m above the stand
const Vector3 kSpinLampArm{1.6f, 0.0f, 0.0f};   // m from the pivot
const Vector3 kSpinLampRate{0.0f, 1.5f, 0.0f};  // degrees per frame about the vertical
constexpr float kSpinLampDelay = 0.5f;          // s before it starts turning

std::shared_ptr<kv::Material> Surface(const Color& c, float gloss, const Color& glow = Color::black) {
    auto m = std::make_shared<kv::Material>(kv::Shader::Lit());
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    if (glow != Color::black) m->SetColor("_EmissionColor", glow);
    return m;
}

GameObject* MeshObject(const std::string& name, GameObject* parent, const kv::MeshBuilder& b,
                       std::shared_ptr<kv::Material> material) {
    GameObject* go = GameObject::Create(name, parent->transform());
    go->AddComponent<kv::MeshRenderer>(b.Build(name), std::move(material));
    return go;
}

void BuildRoom(GameObject* root) {
    kv::MeshBuilder floor;
    floor.AddCylinder({0, kFloorY - 0.12f, 4.0f}, 14.0f, 0.1f, 48);
    GameObject* floorGo = MeshObject("Floor", root, floor, Surface({0.06f, 0.07f, 0.11f, 1}, 0.55f));
    auto* floorBox = floorGo->AddComponent<kv::BoxCollider>();
    floorBox->SetCenter({0, kFloorY - 0.07f, 4.0f});
    floorBox->SetSize({28, 0.1f, 28});

    kv::MeshBuilder table;
    table.AddCylinder({kStand.x, kFloorY - 0.02f, kStand.z}, 1.7f, 0.12f, 48, true, true);
    MeshObject("Turntable", root, table, Surface({0.20f, 0.22f, 0.27f, 1}, 0.85f));
    kv::MeshBuilder ring;
    ring.PushTransform({kStand.x, kFloorY + 0.1f, kStand.z}, kv::Quaternion::Euler(0, 0, 90));
    ring.AddTorusX(Vector3::zero, 1.72f, 0.035f, 64, 6);
    ring.PopTransform();
    MeshObject("TurntableGlow", root, ring, Surface({1.0f, 0.36f, 0.1f, 1}, 0.2f, {1.0f, 0.36f, 0.1f, 1}));

    // A curved wall of panels behind the turntable, with glowing seams.
    kv::MeshBuilder wall, seams;
    for (int i = -6; i <= 6; ++i) {
        const float angle = static_cast<float>(i) * 12.0f;
        const kv::Quaternion q = kv::Quaternion::Euler(0, angle, 0);
        const Vector3 at = Vector3(kStand.x, kFloorY, kStand.z) + q * Vector3(0, 0, 7.5f);
        wall.PushTransform(at, q);
        wall.AddBox({0, 2.2f, 0}, {1.5f, 4.6f, 0.2f});
        wall.PopTransform();
        seams.PushTransform(at, q);
        seams.AddBox({0.78f, 2.2f, -0.05f}, {0.05f, 4.4f, 0.22f});
        seams.PopTransform();
    }
    MeshObject("Wall", root, wall, Surface({0.10f, 0.12f, 0.20f, 1}, 0.3f));
    MeshObject("WallSeams", root, seams, Surface({0.12f, 0.55f, 1.0f, 1}, 0.1f, {0.12f, 0.55f, 1.0f, 1}));
}

void BuildLightsAndCamera(GameObject* root) {
    kv::RenderSettings::SetSkybox(nullptr);
    kv::RenderSettings::SetAmbientLight({0.34f, 0.38f, 0.52f, 1});
    kv::RenderSettings::SetAmbientGroundColor({0.08f, 0.08f, 0.12f, 1});
    kv::RenderSettings::SetFog(false);

    GameObject* sun = GameObject::Create("KeyLight", root->transform());
    sun->transform()->SetRotation(kv::Quaternion::Euler(42, 30, 0));
    auto* key = sun->AddComponent<kv::Light>();
    key->intensity = 1.15f;
    key->color = {1.0f, 0.97f, 0.92f, 1};
    struct Lamp {
        Vector3 at;
        Color color;
    };
    for (const Lamp& l : {Lamp{{-2.6f, 1.2f, 0.4f}, {1.0f, 0.45f, 0.15f, 1}},
                          Lamp{{2.8f, 1.0f, 2.6f}, {0.2f, 0.6f, 1.0f, 1}}}) {
        GameObject* go = GameObject::Create("AccentLight", root->transform());
        go->transform()->SetPosition(l.at);
        auto* light = go->AddComponent<kv::Light>();
        light->type = kv::LightType::Point;
        light->color = l.color;
        light->intensity = 1.4f;
        light->range = 6.0f;
    }

    GameObject* camGo = GameObject::Create("Main Camera", root->transform());
    camGo->tag = "MainCamera";
    // Far enough back that a bike springing up onto the turntable (the rise overshoots by about a
    // tenth of its 14 m climb) peaks below the garage's title and bike name, while the bike still
    // stands clear above the bottom buttons.
    camGo->transform()->SetPosition(kCameraAt);
    camGo->transform()->LookAt({kStand.x, kCameraLookY, kStand.z});
    auto* cam = camGo->AddComponent<kv::Camera>();
    cam->fieldOfView = 38.0f;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 60.0f;
    cam->clearFlags = kv::CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.035f, 0.04f, 0.08f, 1};
}

// One garage bike: the art kit's model with the shared rider on its seat, sunk out of view and
// hidden until the garage shows it, with a box the drag ray can hit.
MenuVehicle MakeVehicle(GameObject* vehicles, int index, const BikeData& entry,
                        const std::shared_ptr<kv::Material>& rider) {
    GameObject* go = GameObject::Create("Vehicle" + std::to_string(index), vehicles->transform());
    content::BikeWithRider built = content::BuildBikeWithRider(entry.look.model, go, rider);
    go->transform()->SetLocalPosition({kStand.x, kSunkY, kStand.z});
    go->transform()->SetLocalRotation(kv::Quaternion::Euler(0, 120, 0));
    auto* box = go->AddComponent<kv::BoxCollider>();
    box->SetCenter({0, 0.6f, 0});
    box->SetSize({0.9f, 1.3f, built.bike.wheelbase + 0.8f});
    go->SetActive(false);

    MenuVehicle v;
    v.name = entry.name;
    v.resourceName = entry.resourceName;
    v.vehicle = go;
    v.price = entry.price;
    v.unlocked = entry.free;
    v.PersonBody = rider;
    v.vehicleBody = built.bike.bodyMaterial;
    v.VehicleRims = built.bike.rimMaterial;
    v.speed = entry.speed;
    v.acceleration = entry.acceleration;
    v.handling = entry.handling;
    v.braking = entry.braking;
    return v;
}

VisualUpgrade Upgrade(const PaintData& p, const MenuCatalogues& data, bool rim) {
    VisualUpgrade u;
    u.name = p.name;
    u.ID = p.ID;
    u.price = p.price;
    for (const BikeData& bike : data.bikes) {
        const content::BikeStyle& style = content::BikeStyleAt(bike.look.model);
        const int art = p.factory ? (rim ? style.rim : style.paint) : p.art;
        std::shared_ptr<kv::Texture> tex = rim ? content::RimTexture(art) : content::PaintTexture(art);
        u.visualUpgrade.push_back({bike.name, tex});
    }
    return u;
}

std::vector<MenuTrack> Career(const std::vector<LevelData>& levels) {
    std::vector<MenuTrack> out;
    for (const LevelData& l : levels) {
        MenuTrack t;
        t.name = l.name;
        t.trackLength = l.trackLength;
        t.sceneName = l.sceneName;
        t.image = l.image;
        t.raceType = l.raceType;
        t.aiDifficulty = l.aiDifficulty;
        t.laps = l.laps;
        t.aiCount = l.aiCount;
        t.price = l.price;
        out.push_back(t);
    }
    return out;
}

// A turning lamp over the turntable and the day/night sky switch.
void BuildDecor(GameObject* root) {
    GameObject* pivot = GameObject::Create("SpinningLight", root->transform());
    pivot->transform()->SetPosition(Vector3(kStand.x, kFloorY, kStand.z) + kSpinLampAt);
    GameObject* lamp = GameObject::Create("SpinLamp", pivot->transform());
    lamp->transform()->SetLocalPosition(kSpinLampArm);
    auto* light = lamp->AddComponent<kv::Light>();
    light->type = kv::LightType::Point;
    light->color = {1.0f, 0.55f, 0.2f, 1};
    light->intensity = 1.2f;
    light->range = 5.0f;
    auto* spin = pivot->AddComponent<RotateObject>();
    spin->RotateOffset = kSpinLampRate;
    spin->m_delay = kSpinLampDelay;

    // The camera clears to a flat colour, so the sky only shows in reflections and the sky light.
    auto* skies = GameObject::Create("Environment", root->transform())->AddComponent<env>();
    skies->DaySkyBox = content::DaySkies();
    skies->NightSkyBox = content::NightSkies();
}

}  // namespace

void BuildShowroom(MenuManager& m, const MenuCatalogues& data) {
    GameObject* root = GameObject::Create("Showroom");
    BuildRoom(root);
    BuildLightsAndCamera(root);
    BuildDecor(root);
    GameObject* vehicles = GameObject::Create("Vehicles");
    std::shared_ptr<kv::Material> rider = content::MakeRiderMaterial(0);
    MenuLists& lists = *m.lists;
    for (size_t i = 0; i < data.bikes.size(); ++i) {
        const BikeData& entry = data.bikes[i];
        lists.menuVehicles.push_back(MakeVehicle(vehicles, static_cast<int>(i), entry, rider));
        lists.PersonMaterial.push_back(content::RiderSuitTexture(entry.look.model));
        lists.BikeMaxSpeed.push_back(entry.maxSpeed);
    }
}

void FillCatalogues(MenuManager& m, const MenuCatalogues& data) {
    MenuLists& lists = *m.lists;
    for (const PaintData& c : data.colors) lists.bodyColors.push_back(Upgrade(c, data, false));
    for (const PaintData& r : data.rims) lists.rims.push_back(Upgrade(r, data, true));
    lists.menuTracks = Career(data.careers[0]);
    lists.menuBeachTracks = Career(data.careers[1]);
    lists.menuCityTracks = Career(data.careers[2]);
}

}  // namespace menuscene

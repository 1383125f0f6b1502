/*
 * Turns tables of sky colours and light values into skybox materials and puts a chosen one in
 * force. Make copies a table row into material properties, Set does so for a whole table on first
 * use, and the day and night getters hand out the results. ApplySky then reads the properties back
 * from the material, so the names written in Make and read there must agree.
 */
#include "content/Skies.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/RenderSettings.h"

namespace content {

using kv::Color;
using kv::Material;

namespace {

// The tables below fill this by position. Swapping two neighbouring fields of one type still
// compiles but exchanges their values in the rows, so change the order here and in the tables
// together.
struct SkyLook {
    const char* name;
    Color top, horizon, bottom, sun, clouds;
    kv::Vector3 sunDir;  // towards the sun
    float sunSize, stars, cloudAmount, exponent;
    Color ambientSky, ambientGround, light;
    float lightIntensity;
};

std::shared_ptr<Material> Make(const SkyLook& s) {
    auto m = std::make_shared<Material>(kv::Shader::Skybox());
    m->name = s.name;
    m->SetColor("_TopColor", s.top);
    m->SetColor("_HorizonColor", s.horizon);
    m->SetColor("_BottomColor", s.bottom);
    m->SetColor("_SunColor", s.sun);
    m->SetColor("_CloudColor", s.clouds);
    // Stored at unit length, which the height limit in ApplySky counts on.
    m->SetVector("_SunDirection", kv::Vector4(s.sunDir.normalized(), 0.0f));
    m->SetFloat("_SunSize", s.sunSize);
    m->SetFloat("_Stars", s.stars);
    m->SetFloat("_Clouds", s.cloudAmount);
    m->SetFloat("_Exponent", s.exponent);
    m->SetColor("_AmbientSky", s.ambientSky);
    m->SetColor("_AmbientGround", s.ambientGround);
    // Fog takes the horizon colour, so distant ground fades into the sky behind it.
    m->SetColor("_FogColor", s.horizon);
    m->SetColor("_LightColor", s.light);
    m->SetFloat("_LightIntensity", s.lightIntensity);
    return m;
}

const SkyLook kDay[] = {
    {"Clear Noon",
     {0.13f, 0.42f, 0.90f},
     {0.70f, 0.85f, 0.98f},
     {0.50f, 0.56f, 0.60f},
     {1.0f, 0.96f, 0.85f},
     {1.0f, 1.0f, 1.0f},
     {0.35f, 0.85f, -0.4f},
     1.2f,
     0.0f,
     0.35f,
     0.55f,
     {0.46f, 0.53f, 0.64f},
     {0.32f, 0.29f, 0.25f},
     {1.0f, 0.96f, 0.88f},
     0.92f},
    {"Golden Afternoon",
     {0.20f, 0.40f, 0.82f},
     {1.00f, 0.76f, 0.52f},
     {0.46f, 0.40f, 0.36f},
     {1.0f, 0.80f, 0.50f},
     {1.0f, 0.90f, 0.82f},
     {-0.6f, 0.35f, 0.5f},
     1.6f,
     0.0f,
     0.5f,
     0.45f,
     {0.55f, 0.52f, 0.56f},
     {0.36f, 0.28f, 0.22f},
     {1.0f, 0.82f, 0.62f},
     0.95f},
    {"Beach Haze",
     {0.26f, 0.60f, 0.95f},
     {0.84f, 0.93f, 0.99f},
     {0.60f, 0.66f, 0.70f},
     {1.0f, 0.98f, 0.90f},
     {1.0f, 1.0f, 1.0f},
     {0.2f, 0.9f, 0.3f},
     1.0f,
     0.0f,
     0.18f,
     0.6f,
     {0.58f, 0.66f, 0.76f},
     {0.40f, 0.36f, 0.30f},
     {1.0f, 0.98f, 0.92f},
     0.92f},
};

// Same field order as kDay. These rows have stars above zero and a light intensity of 0.6 or less,
// against 0.92 and up by day.
const SkyLook kNight[] = {
    {"Starry Night",
     {0.01f, 0.02f, 0.08f},
     {0.09f, 0.13f, 0.28f},
     {0.03f, 0.04f, 0.06f},
     {0.75f, 0.82f, 1.0f},
     {0.20f, 0.24f, 0.36f},
     {-0.3f, 0.6f, 0.6f},
     0.8f,
     1.0f,
     0.15f,
     0.5f,
     {0.16f, 0.20f, 0.34f},
     {0.06f, 0.06f, 0.09f},
     {0.55f, 0.65f, 0.95f},
     0.55f},
    {"City Glow",
     {0.03f, 0.02f, 0.10f},
     {0.42f, 0.20f, 0.38f},
     {0.08f, 0.05f, 0.08f},
     {0.95f, 0.80f, 0.95f},
     {0.35f, 0.22f, 0.35f},
     {0.4f, 0.5f, -0.6f},
     0.7f,
     0.45f,
     0.3f,
     0.4f,
     {0.24f, 0.18f, 0.32f},
     {0.10f, 0.07f, 0.09f},
     {0.80f, 0.70f, 0.95f},
     0.5f},
    {"Blue Hour",
     {0.04f, 0.07f, 0.24f},
     {0.24f, 0.34f, 0.60f},
     {0.05f, 0.06f, 0.10f},
     {0.80f, 0.88f, 1.0f},
     {0.30f, 0.36f, 0.55f},
     {0.5f, 0.3f, 0.5f},
     0.8f,
     0.6f,
     0.25f,
     0.5f,
     {0.22f, 0.28f, 0.45f},
     {0.08f, 0.08f, 0.12f},
     {0.65f, 0.75f, 1.0f},
     0.6f},
};

// Fills the cache on the first call and returns a copy of the list. The pointers in it lead to the
// same materials for all callers, so a property changed on one shows wherever that sky is used.
template <size_t N>
std::vector<std::shared_ptr<Material>> Set(const SkyLook (&looks)[N],
                                           std::vector<std::shared_ptr<Material>>& cache) {
    if (cache.empty())
        for (const SkyLook& l : looks) cache.push_back(Make(l));
    return cache;
}

}  // namespace

std::vector<std::shared_ptr<Material>> DaySkies() {
    static std::vector<std::shared_ptr<Material>> cache;
    return Set(kDay, cache);
}

std::vector<std::shared_ptr<Material>> NightSkies() {
    static std::vector<std::shared_ptr<Material>> cache;
    return Set(kNight, cache);
}

std::shared_ptr<Material> DaySky(int variant) {
    auto all = DaySkies();
    // Wraps any variant, negative ones too: 4 gives 1 and -1 gives 2. The 3 is the number of rows
    // in kDay and must change with it.
    return all[static_cast<size_t>(((variant % 3) + 3) % 3)];
}

std::shared_ptr<Material> NightSky(int variant) {
    auto all = NightSkies();
    // As in DaySky, with the 3 standing for the rows of kNight.
    return all[static_cast<size_t>(((variant % 3) + 3) % 3)];
}

// A null sky changes nothing. Colours the material doesn't have leave the present setting alone,
// so a skybox made elsewhere can be passed too.
void ApplySky(const std::shared_ptr<Material>& sky, kv::Light* sun) {
    if (!sky) return;
    kv::RenderSettings::SetSkybox(sky);
    if (sky->HasProperty("_AmbientSky")) kv::RenderSettings::SetAmbientLight(sky->GetColor("_AmbientSky"));
    if (sky->HasProperty("_AmbientGround"))
        kv::RenderSettings::SetAmbientGroundColor(sky->GetColor("_AmbientGround"));
    if (sky->HasProperty("_FogColor")) kv::RenderSettings::SetFogColor(sky->GetColor("_FogColor"));
    if (!sun) return;
    if (sky->HasProperty("_LightColor")) sun->color = sky->GetColor("_LightColor");
    // The light's own intensity is the fallback, so it stays as it was when the property is
    // absent.
    sun->intensity = sky->GetFloat("_LightIntensity", sun->intensity);
    kv::Vector4 d = sky->GetVector("_SunDirection");
    // Blue Hour, for example, has a unit height of about 0.39, which is raised to 0.45 and
    // normalised again, lifting the light from about 23 to 26 degrees. The material keeps the
    // lower direction for the sky itself.
    kv::Vector3 toSun(d.x, d.y, d.z);
    // A night's moon sits low; keep the light steep enough that shadows stay short and readable.
    toSun.y = std::max(toSun.y, 0.45f);
    sun->transform()->SetRotation(kv::Quaternion::LookRotation(-toSun.normalized()));
}

}  // namespace content

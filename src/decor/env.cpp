#include "decor/env.h"

#include "platform/core/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderSettings.h"
#include "state/PrefKeys.h"

namespace {

constexpr int kAfterNight = 1, kAfterDay = 2;  // "Skybox" values

}  // namespace

void env::NightDayConvert() {
    if (i % 2 != 0) return;
    const bool day = kv::PlayerPrefs::GetInt(Keys::kSkybox, 0) == kAfterNight;
    const auto& skies = day ? DaySkyBox : NightSkyBox;
    // No sky of that kind: the scene keeps its own and the alternation waits.
    if (skies.empty()) return;
    kv::RenderSettings::SetSkybox(
        skies[static_cast<size_t>(kv::Random::Range(0, static_cast<int>(skies.size())))]);
    kv::PlayerPrefs::SetInt(Keys::kSkybox, day ? kAfterDay : kAfterNight);
}

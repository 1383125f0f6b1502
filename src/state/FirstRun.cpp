/*
 * Seeds the preference store at start-up and derives a graphics level from the device's
 * processors, brand and memory. Values are written only when their group's guard key is absent, so
 * saved choices survive later runs.
 */
#include "state/FirstRun.h"

#include "platform/prefs/PlayerPrefs.h"
#include "state/PlayerData.h"
#include "state/PrefKeys.h"

using kv::PlayerPrefs;

namespace FirstRun {

int graphicLevelApplications = 0;

namespace {
int ByProcessors(int n) {
    if (n > 3) return 3;
    if (n == 3) return 2;
    if (n == 2) return 1;
    return 0;
}
bool IsSamsung(const DeviceInfo& d) {
    return d.deviceModel.find("samsung") != std::string::npos;
}
}  // namespace

int FirstRunGraphicLevel(const DeviceInfo& d) {
    int level = ByProcessors(d.processorCount);
    // With eight processors this lowers 3 to 2; a dual-processor model keeps 1.
    if (IsSamsung(d) && d.processorCount >= 3) level = 2;
    return level;
}

int ResetGraphicLevel(const DeviceInfo& d) {
    int level = ByProcessors(d.processorCount);
    // This can raise the level too: one processor with 2048 MB goes from 0 to 1, eight from 3 to
    // 1.
    if (IsSamsung(d) && d.systemMemoryMB >= 1001) level = 1;
    return level;
}

void WriteDefaults(const DeviceInfo& device, const std::function<void(int)>& applyQuality) {
    PlayerData::LoadCurrency();
    if (!PlayerPrefs::HasKey(Keys::kMobileControlType))
        PlayerPrefs::SetString(Keys::kMobileControlType, Keys::kTilt);
    // The marker key alone decides, so sensitivities stored without it are overwritten.
    if (!PlayerPrefs::HasKey(Keys::kAAmasterTiltSenstivity)) {
        PlayerPrefs::SetString(Keys::kAAmasterTiltSenstivity, Keys::kAAMarker);
        PlayerPrefs::SetFloat(Keys::kMasterTiltSenstivity, 0.01f);
        PlayerPrefs::SetFloat(Keys::kMasterTouchSenstivity, 0.3f);
    }
    if (!PlayerPrefs::HasKey(Keys::kGraphicLevel))
        PlayerPrefs::SetInt(Keys::kGraphicLevel, FirstRunGraphicLevel(device));
    // An empty applyQuality still raises the counter, so a later call with a real callback applies
    // nothing.
    while (graphicLevelApplications == 0) {
        if (applyQuality) applyQuality(PlayerPrefs::GetInt(Keys::kGraphicLevel, 0));
        graphicLevelApplications += 1;
    }
    if (!PlayerPrefs::HasKey(Keys::kUnlockedLevels)) PlayerPrefs::SetInt(Keys::kUnlockedLevels, 1);
    // The beach key guards both themes' counts.
    if (!PlayerPrefs::HasKey(Keys::kUnlockedLevelsBeach)) {
        PlayerPrefs::SetInt(Keys::kUnlockedLevelsBeach, 0);
        PlayerPrefs::SetInt(Keys::kUnlockedLevelsCity, 0);
    }
}

}  // namespace FirstRun

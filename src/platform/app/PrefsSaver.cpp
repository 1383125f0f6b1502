#include "platform/app/PrefsSaver.h"

#include "platform/prefs/PlayerPrefs.h"

namespace kv {

void PrefsSaver::EndFrame() {
    const bool paused = world->time.timeScale == 0.0f;
    const bool pausing = paused && !wasPaused_;
    wasPaused_ = paused;
    if (!PlayerPrefs::Store().IsDirty()) return;
    // A world whose clock went back (a new one) starts a new interval.
    const double sinceLast = world->time.realtime - lastSave_;
    if (pausing || sinceLast >= kMinIntervalSeconds || sinceLast < 0.0) SaveNow();
}

void PrefsSaver::OnSceneUnloading(Scene&) {
    SaveNow();
}

void PrefsSaver::SaveNow() {
    if (!PlayerPrefs::Store().IsDirty()) return;
    PlayerPrefs::SaveIfDirty();
    lastSave_ = world ? world->time.realtime : 0.0;
}

}  // namespace kv

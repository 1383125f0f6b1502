#include "platform/app/PrefsSaver.h"

#include <iostream>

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
    Report(PlayerPrefs::SaveIfDirty());
    lastSave_ = world ? world->time.realtime : 0.0;
}

void PrefsSaver::Report(const PrefResult& result) {
    if (result.ok) {
        told_ = false;
        return;
    }
    // A store that could not read its file at start said so then, and saves nothing on purpose.
    const PrefStore& store = PlayerPrefs::Store();
    if (told_ || store.SavingOff()) return;
    told_ = true;
    const std::string sentence = "korvane: progress cannot be saved in the folder " +
                                 store.Folder().string() + " (" + result.error +
                                 "); the game goes on without saving.";
    if (tell)
        tell(sentence);
    else
        std::cerr << sentence << "\n";
}

}  // namespace kv

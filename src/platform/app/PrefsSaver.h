#pragma once
// Saves the preference store while the game runs. Each save is a complete atomic write with two
// fsyncs, and a dragged slider changes the store every frame, so changes are gathered: a change is
// saved at the end of its frame unless a save happened less than kMinIntervalSeconds of real time
// before, and then at the end of the first frame past that interval. Scene changes and pauses (time
// scale 0) save at once; so do the window going to the background and the exit, which the
// application calls SaveNow for. A kill loses at most the changes of the last interval.
#include <functional>
#include <string>

#include "platform/core/World.h"
#include "platform/prefs/PrefValue.h"

namespace kv {

class PrefsSaver : public Subsystem {
public:
    static constexpr double kMinIntervalSeconds = 0.25;  // real time: at most four saves a second

    void EndFrame() override;
    void OnSceneUnloading(Scene& scene) override;
    void SaveNow();

    // Where a failed save is said: once per failure, whatever the log level, until a save works
    // again. The console by default; tests listen here.
    std::function<void(const std::string& sentence)> tell;

private:
    void Report(const PrefResult& result);

    bool told_ = false;
    double lastSave_ = -kMinIntervalSeconds;  // seconds, the world's real-time clock
    bool wasPaused_ = false;
};

}  // namespace kv

#pragma once
// The advertising module's part in the frame. At the start of a frame it runs the advert events
// handed over from the network's thread, then lets the network catch up with the real-time clock
// (which never waits for that thread); at the end of a frame it applies the pause of a full-screen
// advert that opened during it.
#include <memory>

#include "platform/ads/AdMainThreadQueue.h"
#include "platform/ads/FullScreenAdPause.h"
#include "platform/core/World.h"

namespace kv::ads {

class AdsSubsystem : public Subsystem {
public:
    AdsSubsystem();

    // Adds it to the world once; later calls return the one there. Call it while no frame runs
    // (start-up, a behaviour's Awake), not from inside another subsystem.
    static AdsSubsystem& Install(World& world);
    // The current world's, or null.
    static AdsSubsystem* Find();

    void BeginFrame() override;
    void EndFrame() override;

    const std::shared_ptr<AdMainThreadQueue>& queue() const { return queue_; }
    FullScreenAdPause& pause() { return pause_; }

private:
    std::shared_ptr<AdMainThreadQueue> queue_;
    FullScreenAdPause pause_;
};

}  // namespace kv::ads

#pragma once
// Tests run their frames in microseconds, far quicker than the advert network's thread is scheduled:
// this subsystem waits at the end of each frame for what fell due during it, so its events reach the
// start of the next frame every time, as they do in the game, whose frames last milliseconds. Only
// tests wait for that thread; the game never does.
#include <memory>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/core/World.h"

namespace kvtest {

class AdWorkerSettle : public kv::Subsystem {
public:
    void EndFrame() override {
        if (auto n = std::dynamic_pointer_cast<kv::ads::SimulatedAdNetwork>(kv::ads::CurrentNetwork()))
            n->worker().WaitForDueJobs();
    }
    static void Install(kv::World& world) {
        if (!world.GetSubsystem<AdWorkerSettle>()) world.AddSubsystem<AdWorkerSettle>();
    }
};

}  // namespace kvtest

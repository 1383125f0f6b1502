#pragma once
#include <cstdint>
#include <string>

#include "platform/ads/AdNetworks.h"

namespace kv::ads {

struct SimulatedAdSettings {
    double loadLatencySeconds = 0.8;             // real time from a load request to its answer
    double fillRate = 1.0;                       // share of loads that get an advert (0..1)
    bool networkAvailable = true;                // false: every load fails at once with a network error
    bool failAllLoads = false;                   // every load fails after the latency
    float interstitialCloseDelaySeconds = 3.0f;  // real time before the close button appears
    float rewardedVideoSeconds = 8.0f;           // real time to watch the test video to its end
    std::string rewardType = "coins";
    double rewardAmount = 10.0;
    uint32_t seed = 1;  // the fill-rate draw
    // For a clock that is simulated (headless runs), whose frames last far less than their time: a
    // Tick in which a job falls due waits for it, so the run repeats exactly. On the real clock the
    // game never waits for the network's thread.
    bool waitForDueJobs = false;

    static SimulatedAdSettings ForMode(NetworkMode mode);
};

}  // namespace kv::ads

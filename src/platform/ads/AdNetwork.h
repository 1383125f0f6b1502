#pragma once
// The advertising SDK as the game sees it: a factory of placements. A real network's SDK goes behind
// this interface; the simulated network (SimulatedAdNetwork) stands in for it on the desktop.
#include <memory>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"

namespace kv::ads {

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;

    // Main thread, at the start of every frame, with the world's real-time clock in seconds (it runs
    // on while the game is paused).
    virtual void Tick(double realtimeSeconds) {}
};

}  // namespace kv::ads

#pragma once
// A rewarded video of the simulated network: a full-screen test video with a progress bar that pays
// when it has played to the end and can be closed early for nothing.
#include <memory>
#include <string>

#include "platform/ads/RewardedAd.h"
#include "platform/ads/SimulatedAdNetwork.h"

namespace kv::ads {

class SimulatedRewardedAd final : public RewardedAd {
public:
    SimulatedRewardedAd(std::shared_ptr<SimulatedAdNetwork> network, std::string adUnitId);

    void LoadAd(const AdRequest& request) override;
    void Show() override;
    bool IsLoaded() const override;
    const std::string& adUnitId() const override { return adUnitId_; }

private:
    std::shared_ptr<SimulatedAdNetwork> network_;
    std::shared_ptr<SimulatedAdState> state_;
    std::string adUnitId_;
};

}  // namespace kv::ads

#pragma once
// An interstitial of the simulated network: a full-screen test advert whose close button appears
// after a few seconds.
#include <memory>
#include <string>

#include "platform/ads/InterstitialAd.h"
#include "platform/ads/SimulatedAdNetwork.h"

namespace kv::ads {

class SimulatedInterstitialAd final : public InterstitialAd {
public:
    SimulatedInterstitialAd(std::shared_ptr<SimulatedAdNetwork> network, std::string adUnitId);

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

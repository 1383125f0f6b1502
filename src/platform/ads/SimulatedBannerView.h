#pragma once
// A banner of the simulated network: a test strip drawn at its screen position once it has loaded.
#include <memory>
#include <string>

#include "platform/ads/BannerView.h"
#include "platform/ads/SimulatedAdNetwork.h"

namespace kv::ads {

class SimulatedBannerView final : public BannerView {
public:
    SimulatedBannerView(std::shared_ptr<SimulatedAdNetwork> network, std::string adUnitId, AdSize size,
                        AdPosition position);
    ~SimulatedBannerView() override;  // takes its widget off the screen

    void LoadAd(const AdRequest& request) override;
    void Show() override;
    void Hide() override;
    bool IsLoaded() const override;

    const std::string& adUnitId() const override { return adUnitId_; }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }
    // The object that draws it (null once the world that drew it has gone).
    GameObject* widget() const { return widget_.get(); }
    bool visible() const { return state_->visible(); }

private:
    std::shared_ptr<SimulatedAdNetwork> network_;
    std::shared_ptr<SimulatedAdState> state_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    Ref<GameObject> widget_;
};

}  // namespace kv::ads

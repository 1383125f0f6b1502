#pragma once
// Draws a simulated banner at its screen position while it has loaded and is not hidden. A tap on it
// raises its opening and closed events (the test advert has no landing page).
#include <memory>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/SimulatedAdState.h"
#include "platform/core/Behaviour.h"

namespace kv::ads {

class SimulatedAdNetwork;

class TestBannerWidget : public Behaviour {
public:
    // A widget on the network's advert canvas in the current world; null without a world.
    static TestBannerWidget* Create(const std::shared_ptr<SimulatedAdNetwork>& network,
                                    std::shared_ptr<SimulatedAdState> state, AdSize size, AdPosition position,
                                    const AdEvent<>& opening, const AdEvent<>& closed);

    void LateUpdate() override;
    void Tap();
    // The drawn strip ("Advert"), active while the banner shows.
    GameObject* content() const { return content_.get(); }

private:
    void Refresh();

    std::shared_ptr<SimulatedAdNetwork> network_;
    std::shared_ptr<SimulatedAdState> state_;
    AdEvent<> opening_;
    AdEvent<> closed_;
    Ref<GameObject> content_;
};

}  // namespace kv::ads

/*
 * Ties a banner's widget to its loads through one shared state object. The constructor makes the
 * widget before anything has loaded; after that LoadAd, Show and Hide only change the state and
 * never touch the widget.
 */
#include "platform/ads/SimulatedBannerView.h"

#include "platform/ads/TestBannerWidget.h"
#include "platform/core/GameObject.h"

namespace kv::ads {

SimulatedBannerView::SimulatedBannerView(std::shared_ptr<SimulatedAdNetwork> network, std::string adUnitId,
                                         AdSize size, AdPosition position)
    : network_(std::move(network)),
      state_(std::make_shared<SimulatedAdState>()),
      adUnitId_(std::move(adUnitId)),
      size_(size),
      position_(position) {
    TestBannerWidget* w =
        TestBannerWidget::Create(network_, state_, size_, position_, onAdOpening, onAdClosed);
    // Without a widget the reference stays null, and loads and events still work.
    if (w) widget_ = w->gameObject();
}

SimulatedBannerView::~SimulatedBannerView() {
    // The widget may already have gone with its world, in which case the reference is null.
    if (GameObject* go = widget_.get()) Destroy(go);
}

void SimulatedBannerView::LoadAd(const AdRequest&) {
    network_->StartLoad(SimulatedAdNetwork::Kind::Banner, adUnitId_, state_, onAdLoaded, onAdFailedToLoad);
}

void SimulatedBannerView::Show() {
    network_->CountShow(SimulatedAdNetwork::Kind::Banner);
    // Clears the flag only: a banner that has not loaded stays invisible until a load succeeds.
    state_->SetHidden(false);
}

void SimulatedBannerView::Hide() {
    network_->CountHide(SimulatedAdNetwork::Kind::Banner);
    state_->SetHidden(true);
}

bool SimulatedBannerView::IsLoaded() const {
    return state_->phase() == SimulatedAdState::Phase::Loaded;
}

}  // namespace kv::ads

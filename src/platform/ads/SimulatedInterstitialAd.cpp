/*
 * Passes loads to the network and turns a show into either a test screen or a failure event. The
 * network checks and uses up the loaded state before the screen is opened, so a second Show of the
 * same load fails.
 */
#include "platform/ads/SimulatedInterstitialAd.h"

#include "platform/ads/TestAdScreen.h"
#include "platform/core/Log.h"

namespace kv::ads {

SimulatedInterstitialAd::SimulatedInterstitialAd(std::shared_ptr<SimulatedAdNetwork> network,
                                                 std::string adUnitId)
    : network_(std::move(network)),
      state_(std::make_shared<SimulatedAdState>()),
      adUnitId_(std::move(adUnitId)) {}

void SimulatedInterstitialAd::LoadAd(const AdRequest&) {
    network_->StartLoad(SimulatedAdNetwork::Kind::Interstitial, adUnitId_, state_, onAdLoaded,
                        onAdFailedToLoad);
}

void SimulatedInterstitialAd::Show() {
    if (auto error = network_->BeginFullScreenShow(SimulatedAdNetwork::Kind::Interstitial, *state_)) {
        Log::Info("Ads: interstitial ", adUnitId_, " cannot show: ", error->message);
        // Raised through the worker like the other events, so the caller of Show never hears the
        // failure from inside its own call.
        network_->RaiseSoon(onAdFailedToShow, *error);
        return;
    }
    TestAdScreen::Events events;
    events.opening = onAdOpening;
    events.closed = onAdClosed;
    // The screen gets its own events and network pointer and no reference to this object.
    TestAdScreen::Open(network_, TestAdScreen::Style::Interstitial, events);
}

bool SimulatedInterstitialAd::IsLoaded() const {
    return state_->phase() == SimulatedAdState::Phase::Loaded;
}

}  // namespace kv::ads

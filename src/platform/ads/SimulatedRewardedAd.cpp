/*
 * Works as the interstitial does, with a reward added: Show asks the network for leave, then hands
 * the test screen the events and the reward to pay. The screen, not this object, decides whether
 * the video was watched to its end.
 */
#include "platform/ads/SimulatedRewardedAd.h"

#include "platform/ads/TestAdScreen.h"
#include "platform/core/Log.h"

namespace kv::ads {

SimulatedRewardedAd::SimulatedRewardedAd(std::shared_ptr<SimulatedAdNetwork> network, std::string adUnitId)
    : network_(std::move(network)),
      state_(std::make_shared<SimulatedAdState>()),
      adUnitId_(std::move(adUnitId)) {}

void SimulatedRewardedAd::LoadAd(const AdRequest&) {
    network_->StartLoad(SimulatedAdNetwork::Kind::Rewarded, adUnitId_, state_, onAdLoaded, onAdFailedToLoad);
}

void SimulatedRewardedAd::Show() {
    // Past this check the loaded state is spent, so closing the video early still means loading
    // again before another show.
    if (auto error = network_->BeginFullScreenShow(SimulatedAdNetwork::Kind::Rewarded, *state_)) {
        Log::Info("Ads: rewarded video ", adUnitId_, " cannot show: ", error->message);
        network_->RaiseSoon(onAdFailedToShow, *error);
        return;
    }
    TestAdScreen::Events events;
    events.opening = onAdOpening;
    events.closed = onAdClosed;
    events.earned = onUserEarnedReward;
    // The reward is fixed when the video opens; later changes to the settings apply to the next
    // show.
    events.reward = Reward{network_->settings().rewardType, network_->settings().rewardAmount};
    TestAdScreen::Open(network_, TestAdScreen::Style::RewardedVideo, events);
}

bool SimulatedRewardedAd::IsLoaded() const {
    return state_->phase() == SimulatedAdState::Phase::Loaded;
}

}  // namespace kv::ads

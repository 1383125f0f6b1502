#pragma once
// Owns the advert placements: loads an interstitial and a rewarded video at start, requests them
// again 2 s (game clock) after a failure or a close, keeps interstitials apart by the configured
// interval and creates the banners on their first show. Screens reach it through AdsIAPBridge.
//
// The network raises its events on its own thread; every handler here is handed to the main thread
// first (AdsSubsystem drains them at the start of the next frame), so flags, timed calls and rewards
// are only ever touched there.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdMainThreadQueue.h"
#include "platform/ads/AdNetwork.h"
#include "platform/core/Behaviour.h"

class AdmobManager : public kv::Behaviour {
public:
    static kv::Ref<AdmobManager> instance;

    std::shared_ptr<kv::ads::BannerView> bannerView;
    std::shared_ptr<kv::ads::BannerView> adMediumBanner;
    std::shared_ptr<kv::ads::InterstitialAd> interstitial;
    bool isInterstitialLoading = false;
    float previousShowTime = 0.0f;  // seconds on the game clock
    std::shared_ptr<kv::ads::RewardedAd> rewardedAd;
    bool isRewardLoading = false;

    void Awake() override;
    void Start() override;

    void ShowBanner();
    void HideBanner();
    void showMediumBanner();
    void HideMediumBanner();
    void ShowInterstitial();
    void ShowRewardedVideo();

    void RequestBanner();
    void RequestMediumBannerAds();
    void RequestInterstitial();
    void RequestRewardedVideo();

    static constexpr float kRetryDelaySeconds = 2.0f;  // game clock

private:
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const kv::ads::AdError& error);
    void HandleInterstitialClosed();
    void HandleRewardedLoaded();
    void HandleRewardedFailedToLoad(const kv::ads::AdError& error);
    void HandleUserEarnedReward(const kv::ads::Reward& reward);
    void HandleRewardedClosed();
    void HandleBannerLoaded();
    void HandleBannerFailedToLoad(const kv::ads::AdError& error);
    void HandleBannerOpening();
    void HandleBannerClosed();

    // A handler the network may call on any thread; it runs the method on the main thread, and not
    // at all once this manager is gone.
    template <class... Args>
    std::function<void(const Args&...)> OnMainThread(void (AdmobManager::*method)(const Args&...)) {
        std::shared_ptr<kv::ObjectHandle> self = Handle();
        return kv::ads::AdMainThreadQueue::OnMainThread<Args...>(queue_, [self, method](const Args&... args) {
            if (auto* manager = static_cast<AdmobManager*>(self->ptr)) (manager->*method)(args...);
        });
    }

    static void LogLoadFailure(const char* placement, const kv::ads::AdError& error, std::string& last);

    std::shared_ptr<kv::ads::AdMainThreadQueue> queue_;
    std::string lastInterstitialError_;  // the failure last logged, empty after a load
    std::string lastRewardError_;
};

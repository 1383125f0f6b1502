#include "ads/AdmobManager.h"

#include <string>

#include "ads/AdsIAPBridge.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdsSubsystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "state/AdConfig.h"

using kv::ads::AdPosition;
using kv::ads::AdRequest;
using kv::ads::AdSize;

kv::Ref<AdmobManager> AdmobManager::instance;

namespace {

// The configuration the boot scene's AdController publishes, read at every request and show.
const AdConfig* Config() {
    static bool warned = false;
    const AdConfig* c = AdConfig::Current();
    if (!c && !warned) {
        warned = true;
        kv::Log::Warning("Ads: no AdController is published; adverts are requested without unit identifiers");
    }
    return c;
}

std::string BannerId() {
    const AdConfig* c = Config();
    return c ? c->adMobBannerId : std::string();
}
std::string InterstitialId() {
    const AdConfig* c = Config();
    return c ? c->adMobInterstitialId : std::string();
}
std::string RewardId() {
    const AdConfig* c = Config();
    return c ? c->adMobRewardId : std::string();
}
int AdTime() {
    const AdConfig* c = Config();
    return c ? c->adTime : 0;
}

}  // namespace

void AdmobManager::Awake() {
    instance = this;
    // One manager serves the whole run, whichever scene made it.
    kv::DontDestroyOnLoad(gameObject());
    queue_ = kv::ads::AdsSubsystem::Install(*kv::World::Current()).queue();
}

void AdmobManager::Start() {
    RequestInterstitial();
    RequestRewardedVideo();
}

// ---------------------------------------------------------------- banners

void AdmobManager::ShowBanner() {
    if (bannerView)
        bannerView->Show();
    else
        RequestBanner();
}

void AdmobManager::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdmobManager::showMediumBanner() {
    if (adMediumBanner)
        adMediumBanner->Show();
    else
        RequestMediumBannerAds();
}

void AdmobManager::HideMediumBanner() {
    if (adMediumBanner) adMediumBanner->Hide();
}

void AdmobManager::RequestBanner() {
    bannerView = kv::ads::CurrentNetwork()->CreateBannerView(BannerId(), AdSize::Banner, AdPosition::Top);
    bannerView->onAdLoaded.Subscribe(OnMainThread(&AdmobManager::HandleBannerLoaded));
    bannerView->onAdFailedToLoad.Subscribe(OnMainThread(&AdmobManager::HandleBannerFailedToLoad));
    bannerView->onAdOpening.Subscribe(OnMainThread(&AdmobManager::HandleBannerOpening));
    bannerView->onAdClosed.Subscribe(OnMainThread(&AdmobManager::HandleBannerClosed));
    bannerView->LoadAd(AdRequest{});
}

void AdmobManager::RequestMediumBannerAds() {
    adMediumBanner = kv::ads::CurrentNetwork()->CreateBannerView(BannerId(), AdSize::MediumRectangle,
                                                                 AdPosition::BottomLeft);
    adMediumBanner->LoadAd(AdRequest{});
}

void AdmobManager::HandleBannerLoaded() {
    kv::Log::Info("Ads: banner loaded");
}

void AdmobManager::HandleBannerFailedToLoad(const kv::ads::AdError& error) {
    kv::Log::Info("Ads: banner failed to load: ", error.message);
}

void AdmobManager::HandleBannerOpening() {
    kv::Log::Info("Ads: banner opening");
}

void AdmobManager::HandleBannerClosed() {
    kv::Log::Info("Ads: banner closed");
}

// ---------------------------------------------------------------- interstitial

// Failures are retried every 2 s for as long as they last (with no network, for the whole run): the
// log hears of each reason once, and again only after a load has succeeded.
void AdmobManager::LogLoadFailure(const char* placement, const kv::ads::AdError& error, std::string& last) {
    if (error.message == last) return;
    last = error.message;
    kv::Log::Info("Ads: ", placement, " failed to load: ", error.message);
}

void AdmobManager::RequestInterstitial() {
    if (isInterstitialLoading) return;
    isInterstitialLoading = true;
    interstitial = kv::ads::CurrentNetwork()->CreateInterstitialAd(InterstitialId());
    interstitial->onAdLoaded.Subscribe(OnMainThread(&AdmobManager::HandleInterstitialLoaded));
    interstitial->onAdFailedToLoad.Subscribe(OnMainThread(&AdmobManager::HandleInterstitialFailedToLoad));
    interstitial->onAdClosed.Subscribe(OnMainThread(&AdmobManager::HandleInterstitialClosed));
    interstitial->LoadAd(AdRequest{});
}

void AdmobManager::ShowInterstitial() {
    const float now = kv::Time::time();
    if (!(now > previousShowTime + static_cast<float>(AdTime()))) return;
    // The interval is used up from here, whether or not an advert appears.
    previousShowTime = now;
    if (!isInterstitialLoading && interstitial)
        interstitial->Show();
    else
        RequestInterstitial();
}

// A retry still waiting from an earlier failure or close would replace the advert that has just
// loaded with one still loading, and the next show would show nothing: it is called off.
void AdmobManager::HandleInterstitialLoaded() {
    isInterstitialLoading = false;
    CancelInvoke(&AdmobManager::RequestInterstitial);
    lastInterstitialError_.clear();
}

void AdmobManager::HandleInterstitialFailedToLoad(const kv::ads::AdError& error) {
    LogLoadFailure("interstitial", error, lastInterstitialError_);
    isInterstitialLoading = false;
    Invoke(&AdmobManager::RequestInterstitial, kRetryDelaySeconds);
}

void AdmobManager::HandleInterstitialClosed() {
    isInterstitialLoading = false;
    Invoke(&AdmobManager::RequestInterstitial, kRetryDelaySeconds);
}

// ---------------------------------------------------------------- rewarded video

void AdmobManager::RequestRewardedVideo() {
    if (isRewardLoading) return;
    isRewardLoading = true;
    rewardedAd = kv::ads::CurrentNetwork()->CreateRewardedAd(RewardId());
    rewardedAd->onAdLoaded.Subscribe(OnMainThread(&AdmobManager::HandleRewardedLoaded));
    rewardedAd->onAdFailedToLoad.Subscribe(OnMainThread(&AdmobManager::HandleRewardedFailedToLoad));
    rewardedAd->onUserEarnedReward.Subscribe(OnMainThread(&AdmobManager::HandleUserEarnedReward));
    rewardedAd->onAdClosed.Subscribe(OnMainThread(&AdmobManager::HandleRewardedClosed));
    rewardedAd->LoadAd(AdRequest{});
}

void AdmobManager::ShowRewardedVideo() {
    // A press that finds no loaded video is not remembered: it only starts a load.
    if (!isRewardLoading && rewardedAd && rewardedAd->IsLoaded())
        rewardedAd->Show();
    else
        RequestRewardedVideo();
}

void AdmobManager::HandleRewardedLoaded() {
    isRewardLoading = false;
    CancelInvoke(&AdmobManager::RequestRewardedVideo);
    lastRewardError_.clear();
}

void AdmobManager::HandleRewardedFailedToLoad(const kv::ads::AdError& error) {
    LogLoadFailure("rewarded video", error, lastRewardError_);
    isRewardLoading = false;
    Invoke(&AdmobManager::RequestRewardedVideo, kRetryDelaySeconds);
}

void AdmobManager::HandleUserEarnedReward(const kv::ads::Reward&) {
    // What the video pays is decided by the offer that asked for it, not by the network's reward.
    AdsIAPBridge::CallBackVideoWatched();
}

void AdmobManager::HandleRewardedClosed() {
    isRewardLoading = false;
    Invoke(&AdmobManager::RequestRewardedVideo, kRetryDelaySeconds);
}

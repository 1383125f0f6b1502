/*
 * Passes the screens' advert requests to the live AdmobManager and turns a watched rewarded video
 * into its payment. ShowRewardVideo stores the offer's type in a static, and CallBackVideoWatched
 * later reads it to choose between the race HUD's reward target and the VideoController. When
 * neither is there to pay, the type stays stored, so a later watched video can still settle it.
 */
#include "ads/AdsIAPBridge.h"

#include "ads/AdmobManager.h"
#include "ads/RewardTargets.h"
#include "ads/VideoController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

int AdsIAPBridge::rewardType = 0;

void AdsIAPBridge::ShowBanner() {
    if (AdmobManager* m = AdmobManager::instance) m->ShowBanner();
}

void AdsIAPBridge::HideBanner() {
    AdmobManager* m = AdmobManager::instance;
    if (m && m->bannerView) m->bannerView->Hide();
}

void AdsIAPBridge::ShowMediumBanner() {
    if (AdmobManager* m = AdmobManager::instance) m->showMediumBanner();
}

void AdsIAPBridge::HideMediumBanner() {
    AdmobManager* m = AdmobManager::instance;
    if (m && m->adMediumBanner) m->adMediumBanner->Hide();
}

void AdsIAPBridge::ShowInterestitial() {
    if (AdmobManager* m = AdmobManager::instance) m->ShowInterstitial();
}

void AdsIAPBridge::ShowRewardVideo(int count) {
    AdmobManager* m = AdmobManager::instance;
    if (!m) return;
    // Set before the video is requested, so the type is in place whenever the callback comes. With
    // no manager, an earlier unpaid offer keeps its type.
    rewardType = count;
    m->ShowRewardedVideo();
}

namespace {

bool PayDoubleReward() {
    auto* target = kv::FindObjectOfType<IDoubleRewardTarget>();
    if (!target) {
        kv::Log::Info(
            "Ads: watched video, reward type 1 (double race reward): no live race HUD, nothing paid");
        return false;
    }
    // False here means the race's offer was already paid, and the caller then leaves rewardType as
    // it is.
    return target->OnDoubleRewardSuccess();
}

bool PayVideoController(int type) {
    VideoController* video = VideoController::instance;
    if (!video) {
        kv::Log::Info("Ads: watched video, reward type ", type, ": no live VideoController, nothing paid");
        return false;
    }
    // The switch below sends only types 2 and 3 here, so the else branch means coins.
    if (type == VideoController::kNitroReward)
        video->GiveReward();
    else
        video->GiveCoins();
    return true;
}

}  // namespace

void AdsIAPBridge::CallBackVideoWatched() {
    if (!AdmobManager::instance) return;
    bool paid = false;
    switch (rewardType) {
        case kDoubleReward:
            paid = PayDoubleReward();
            break;
        case VideoController::kNitroReward:
        case VideoController::kCoinsReward:
            paid = PayVideoController(rewardType);
            break;
        default:
            kv::Log::Info("Ads: watched video, reward type ", rewardType, " pays nothing");
            break;
    }
    // A paid offer is spent: a later video from a screen that offers nothing must not pay it again.
    if (paid) rewardType = 0;
}

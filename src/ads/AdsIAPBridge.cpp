#include "ads/AdsIAPBridge.h"

#include "ads/AdmobManager.h"
#include "platform/core/Log.h"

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
    rewardType = count;
    m->ShowRewardedVideo();
}

void AdsIAPBridge::CallBackVideoWatched() {
    if (!AdmobManager::instance) return;
    // The race HUD (type 1) and the scene's VideoController (types 2 and 3) are not part of the game
    // yet: until they are, a watched video has no live target and pays nothing.
    switch (rewardType) {
        case 1:
            kv::Log::Info(
                "Ads: watched video, reward type 1 (double race reward): no live race HUD, nothing paid");
            break;
        case 2:
            kv::Log::Info("Ads: watched video, reward type 2 (nitro): no live VideoController, nothing paid");
            break;
        case 3:
            kv::Log::Info("Ads: watched video, reward type 3 (coins): no live VideoController, nothing paid");
            break;
        default:
            kv::Log::Info("Ads: watched video, reward type ", rewardType, " pays nothing");
            break;
    }
}

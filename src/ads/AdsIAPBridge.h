#pragma once
// The static advert facade the screens call. Every operation does nothing when no AdmobManager is
// live. rewardType records which reward the last video offer stands for; a completed video pays
// that reward once (a paid offer is cleared, so a later video cannot pay it again).
class AdsIAPBridge {
public:
    // 1 double race reward, 2 full nitro tank, 3 coins; anything else pays nothing.
    static int rewardType;
    static constexpr int kDoubleReward = 1;

    static void ShowBanner();
    static void HideBanner();
    static void ShowMediumBanner();
    static void HideMediumBanner();
    static void ShowInterestitial();
    static void ShowRewardVideo(int count);
    static void CallBackVideoWatched();
};

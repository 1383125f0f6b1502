#pragma once
// Lives in the boot scene, survives every scene change, carries the advert configuration and opens
// the menu three seconds after start.
#include <string>

#include "platform/core/Behaviour.h"

class AdController : public kv::Behaviour {
public:
    static kv::Ref<AdController> instance;

    std::string adMobInterstitialId;
    std::string adMobBannerId;
    std::string adMobRewardId;
    int adTime = 0;  // seconds between two interstitials

    // Reads the identifiers and adTime from a JSON file; false (and the log says why) when it fails.
    bool LoadConfig(const std::string& path, std::string* error);

    void Start() override;
    void LoadMenuWithDelay();

    void ButtonShowBanner();
    void ButtonHideBanner();
    void ButtonShowInterestitial();
    void ButtonShowRewardVideo();

    static constexpr float kMenuDelaySeconds = 3.0f;
};

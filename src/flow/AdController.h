#pragma once
// Lives in the boot scene, survives every scene change, carries the advert configuration and opens
// the menu three seconds after start.
#include <string>

#include "platform/core/Behaviour.h"
#include "state/AdConfig.h"

// The identifiers and adTime are the AdConfig fields; the ad manager reads them through AdConfig.
class AdController : public kv::Behaviour, public AdConfig {
public:
    static kv::Ref<AdController> instance;
    // Sets instance and makes the controller's configuration the one the ad manager reads.
    static void Publish(AdController* controller);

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

#pragma once
// The advert configuration: the unit identifiers and the interstitial interval. The boot scene's
// AdController carries it and publishes it; the ad manager reads it at every request and show, so a
// change to the carrier's fields applies at once.
#include <string>

#include "platform/core/Object.h"

struct AdConfig {
    std::string adMobInterstitialId;
    std::string adMobBannerId;
    std::string adMobRewardId;
    int adTime = 0;  // seconds between two interstitials

    // The configuration in force from now on. It reads as absent once its carrier is destroyed, so a
    // carrier that goes with its scene leaves no dangling configuration behind.
    static void Publish(kv::Object* carrier, const AdConfig* config);
    // Null while nothing is published or its carrier is gone.
    static const AdConfig* Current();

private:
    static kv::Ref<kv::Object> carrier_;
    static const AdConfig* current_;
};

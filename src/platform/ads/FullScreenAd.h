#pragma once
// What interstitials and rewarded videos share: an advert that covers the whole screen until the
// player closes it. Each object loads and shows once; a new advert needs a new object.
// Created, loaded and shown on the main thread; events arrive on the network's thread.
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace kv::ads {

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    virtual void LoadAd(const AdRequest& request) = 0;
    // Showing an advert that has not loaded (or has been shown) raises onAdFailedToShow.
    virtual void Show() = 0;
    virtual bool IsLoaded() const = 0;
    virtual const std::string& adUnitId() const = 0;

    AdEvent<> onAdLoaded;
    AdEvent<AdError> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<AdError> onAdFailedToShow;
    AdEvent<> onAdClosed;
};

}  // namespace kv::ads

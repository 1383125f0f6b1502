#pragma once
// A banner placement: a strip or rectangle drawn over the game at a fixed screen position.
// Created, loaded, shown and hidden on the main thread; events arrive on the network's thread.
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace kv::ads {

class BannerView {
public:
    virtual ~BannerView() = default;

    // A banner appears as soon as it has loaded, unless Hide() was called; Show() undoes Hide().
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsLoaded() const = 0;

    virtual const std::string& adUnitId() const = 0;
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;

    AdEvent<> onAdLoaded;
    AdEvent<AdError> onAdFailedToLoad;
    AdEvent<> onAdOpening;  // the player tapped it and its landing page opens
    AdEvent<> onAdClosed;   // the player is back from the landing page
};

}  // namespace kv::ads

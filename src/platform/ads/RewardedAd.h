#pragma once
#include "platform/ads/FullScreenAd.h"

namespace kv::ads {

// A full-screen video that pays the player once it has been watched to the end.
class RewardedAd : public FullScreenAd {
public:
    // Raised once the video has played to the end, before onAdClosed.
    AdEvent<Reward> onUserEarnedReward;
};

}  // namespace kv::ads

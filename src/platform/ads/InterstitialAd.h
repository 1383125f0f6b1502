#pragma once
#include "platform/ads/FullScreenAd.h"

namespace kv::ads {

// A full-screen advert shown between screens of the game.
class InterstitialAd : public FullScreenAd {};

}  // namespace kv::ads

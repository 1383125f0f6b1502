#pragma once
// Value types shared by every advert placement and network.
#include <string>

namespace kv::ads {

enum class AdSize {
    Banner,           // 320 x 50 density-independent pixels
    MediumRectangle,  // 300 x 250 density-independent pixels
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A load request. The game always asks with the defaults; an SDK that takes targeting options would
// grow them here.
struct AdRequest {};

enum class AdErrorCode {
    InternalError,
    InvalidRequest,  // no or unknown unit identifier
    NetworkError,    // no connection to the advert network
    NoFill,          // the network had no advert to give
    NotReady,        // shown before it loaded, or shown twice
    AlreadyShowing,  // another full-screen advert covers the screen
};

struct AdError {
    AdErrorCode code = AdErrorCode::InternalError;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

const char* ToString(AdErrorCode code);

}  // namespace kv::ads

#include "platform/ads/AdTypes.h"

namespace kv::ads {

const char* ToString(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::InternalError: return "internal error";
        case AdErrorCode::InvalidRequest: return "invalid request";
        case AdErrorCode::NetworkError: return "network error";
        case AdErrorCode::NoFill: return "no fill";
        case AdErrorCode::NotReady: return "not ready";
        case AdErrorCode::AlreadyShowing: return "already showing";
    }
    return "unknown error";
}

const char* ToString(AdSize size) {
    return size == AdSize::MediumRectangle ? "medium rectangle" : "banner";
}

const char* ToString(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::TopLeft: return "top left";
        case AdPosition::TopRight: return "top right";
        case AdPosition::BottomLeft: return "bottom left";
        case AdPosition::BottomRight: return "bottom right";
        case AdPosition::Center: return "centre";
    }
    return "unknown";
}

}  // namespace kv::ads

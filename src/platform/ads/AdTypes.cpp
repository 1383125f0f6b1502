/*
 * Turns advert error codes into fixed texts, which callers need not free.
 */
#include "platform/ads/AdTypes.h"

namespace kv::ads {

const char* ToString(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::InternalError:
            return "internal error";
        case AdErrorCode::InvalidRequest:
            return "invalid request";
        case AdErrorCode::NetworkError:
            return "network error";
        case AdErrorCode::NoFill:
            return "no fill";
        case AdErrorCode::NotReady:
            return "not ready";
        case AdErrorCode::AlreadyShowing:
            return "already showing";
    }
    // Reached only by a value outside the enumeration; without a default case, compilers can warn
    // about a newly added code.
    return "unknown error";
}

}  // namespace kv::ads

/*
 * Starts from the defaults and changes one switch for Off or Fail; other modes keep the defaults.
 */
#include "platform/ads/SimulatedAdSettings.h"

namespace kv::ads {

SimulatedAdSettings SimulatedAdSettings::ForMode(NetworkMode mode) {
    SimulatedAdSettings s;
    if (mode == NetworkMode::Off) s.networkAvailable = false;
    if (mode == NetworkMode::Fail) s.failAllLoads = true;
    return s;
}

}  // namespace kv::ads

/*
 * Holds the process-wide network along with the mode and repeatable flag from which a simulated
 * one is built. Setting a mode rebuilds it at once; otherwise CurrentNetwork builds it on demand.
 */
#include "platform/ads/AdNetworks.h"

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/core/Log.h"

namespace kv::ads {

namespace {
NetworkMode currentMode = NetworkMode::Test;
bool currentRepeatable = false;

std::shared_ptr<AdNetwork> MakeNetwork() {
    SimulatedAdSettings settings = SimulatedAdSettings::ForMode(currentMode);
    settings.waitForDueJobs = currentRepeatable;
    return std::make_shared<SimulatedAdNetwork>(settings);
}
std::shared_ptr<AdNetwork> currentNetwork;
}  // namespace

bool ParseNetworkMode(const std::string& text, NetworkMode* mode) {
    if (text == "test") {
        *mode = NetworkMode::Test;
    } else if (text == "off") {
        *mode = NetworkMode::Off;
    } else if (text == "fail") {
        *mode = NetworkMode::Fail;
    } else {
        // An unknown text leaves *mode untouched.
        return false;
    }
    return true;
}

const char* ToString(NetworkMode mode) {
    switch (mode) {
        case NetworkMode::Test:
            return "test";
        case NetworkMode::Off:
            return "off";
        case NetworkMode::Fail:
            return "fail";
    }
    return "test";
}

void SetNetworkMode(NetworkMode mode, bool repeatable) {
    // Both values must be set before MakeNetwork, which reads them.
    currentMode = mode;
    currentRepeatable = repeatable;
    currentNetwork = MakeNetwork();
    Log::Info("Ads: the simulated advert network runs in mode \"", ToString(mode), "\"");
}

NetworkMode GetNetworkMode() {
    return currentMode;
}

void SetNetwork(std::shared_ptr<AdNetwork> network) {
    // The mode stays as it was, so GetNetworkMode does not describe a network set here. Passing
    // null makes the next CurrentNetwork call build a simulated one.
    currentNetwork = std::move(network);
}

std::shared_ptr<AdNetwork> CurrentNetwork() {
    if (!currentNetwork) currentNetwork = MakeNetwork();
    return currentNetwork;
}

}  // namespace kv::ads

#pragma once
// Which advert network the game talks to. One network serves the whole process; placements, loads
// and shows go through it on the main thread.
#include <memory>
#include <string>

namespace kv::ads {

class AdNetwork;

enum class NetworkMode {
    Test,  // the simulated network with test adverts (default)
    Off,   // no network at all: every load fails at once
    Fail,  // a network that answers every load with a failure, to exercise the retries
};

bool ParseNetworkMode(const std::string& text, NetworkMode* mode);  // "test", "off", "fail"
const char* ToString(NetworkMode mode);

// Replaces the current network with a simulated one in that mode; repeatable for a simulated clock
// (see SimulatedAdSettings::waitForDueJobs).
void SetNetworkMode(NetworkMode mode, bool repeatable = false);
NetworkMode GetNetworkMode();
// Puts a network of the caller's choosing (a real SDK, a test's network) behind the game.
void SetNetwork(std::shared_ptr<AdNetwork> network);
// The current network; the simulated test network is made on first use.
std::shared_ptr<AdNetwork> CurrentNetwork();

}  // namespace kv::ads

/*
 * Lets a test run adverts on stepped world time and see which callbacks came and from which
 * thread. AdWorldTest makes its network the current one for the whole process, moves time on with
 * Step() or Frame(), and withdraws the network when the test ends. AdEventLog hands out callbacks
 * that append to one list guarded by a mutex, because the network may raise events off the test's
 * thread.
 */
#pragma once
// Shared by the advert tests: a world with the advert subsystem and a simulated network of the
// test's own, and a thread-safe record of the events the network raised.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdsSubsystem.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "support/AdWorkerSettle.h"

namespace kvtest {

// Events as they were raised, with the thread that raised them.
class AdEventLog {
public:
    void Add(const std::string& name) {
        std::lock_guard lock(mutex_);
        entries_.push_back({name, std::this_thread::get_id()});
    }
    // Returns a copy made under the lock, so the caller can go through it while other threads keep
    // adding.
    std::vector<std::string> names() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (auto& e : entries_) out.push_back(e.name);
        return out;
    }
    int Count(const std::string& name) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(
            std::count_if(entries_.begin(), entries_.end(), [&](auto& e) { return e.name == name; }));
    }
    bool AnyOn(std::thread::id thread) const {
        std::lock_guard lock(mutex_);
        return std::any_of(entries_.begin(), entries_.end(), [&](auto& e) { return e.thread == thread; });
    }
    // The callback keeps a plain pointer to the log, so the log has to outlive whatever holds the
    // callback.
    std::function<void()> Recorder(const std::string& name) {
        return [this, name] { Add(name); };
    }
    template <class Arg>
    std::function<void(const Arg&)> RecorderOf(const std::string& name) {
        return [this, name](const Arg&) { Add(name); };
    }

private:
    struct Entry {
        std::string name;
        std::thread::id thread;
    };
    // Mutable so that the const readers can lock it too.
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// Tests step past these times: 0.6 s covers the 0.5 s load, and 3.1 s covers the 3 s before an
// interstitial can be closed.
inline kv::ads::SimulatedAdSettings QuickSettings() {
    kv::ads::SimulatedAdSettings s;
    s.loadLatencySeconds = 0.5;
    s.interstitialCloseDelaySeconds = 3.0f;
    s.rewardedVideoSeconds = 5.0f;
    s.rewardType = "coins";
    s.rewardAmount = 25.0;
    return s;
}

class AdWorldTest : public ::testing::Test {
protected:
    explicit AdWorldTest(kv::ads::SimulatedAdSettings settings = QuickSettings())
        : network(std::make_shared<kv::ads::SimulatedAdNetwork>(settings)) {
        kv::ads::AdsSubsystem::Install(world);
        AdWorkerSettle::Install(world);
        kv::EventSystem::Ensure(world);
        kv::ads::SetNetwork(network);
        // Muting is process-wide and kept per reason, so both reasons are cleared in case an
        // earlier test left one set.
        kv::AudioListener::SetMute(false, kv::MuteReason::Game);
        kv::AudioListener::SetMute(false, kv::MuteReason::Advert);
    }
    ~AdWorldTest() override {
        // Withdraws the network from the process before the world and the fixture's own reference
        // go.
        kv::ads::SetNetwork(nullptr);
        kv::AudioListener::SetMute(false, kv::MuteReason::Game);
    }

    void Step(float seconds) { world.RunFor(seconds, kFrameSeconds); }
    void Frame() { world.Frame(kFrameSeconds); }
    kv::ads::TestAdScreen* Screen() const { return network->activeScreen(); }
    // Presses a test advert's button the way the player would.
    bool Click(const std::string& name) {
        kv::GameObject* go = world.Find(name);
        if (!go) return false;
        // Goes through the event system instead of calling the handler, so a button that receives
        // nothing counts as a failed click, just like a missing one.
        return kv::EventSystem::Ensure(world)->Click(go) != kv::EventSystem::Delivery::None;
    }
    const kv::ads::SimulatedAdNetwork::Counters& Count(kv::ads::SimulatedAdNetwork::Kind kind) const {
        return network->counters(kind);
    }

    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    kv::World world;
    std::shared_ptr<kv::ads::SimulatedAdNetwork> network;
    // Taken on the thread that builds the fixture, to be compared with the threads recorded by
    // AdEventLog.
    std::thread::id mainThread = std::this_thread::get_id();
};

}  // namespace kvtest

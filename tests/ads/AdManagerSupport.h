#pragma once
// A boot-like world for the ad manager: an AdController carrying the configuration and the
// AdmobManager on the same object, over a simulated network of the test's own.
#include <gtest/gtest.h>

#include "ads/AdmobManager.h"
#include "ads/AdsIAPBridge.h"
#include "flow/AdController.h"
#include "platform/ads/AdTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace kvtest {

class AdManagerTest : public AdWorldTest {
protected:
    using Kind = kv::ads::SimulatedAdNetwork::Kind;

    explicit AdManagerTest(kv::ads::SimulatedAdSettings settings = QuickSettings()) : AdWorldTest(settings) {
        AdsIAPBridge::rewardType = 0;
        // AdController opens build position 1 three seconds after it starts.
        world.RegisterScene("Menu", 1, [](kv::Scene&) {});
    }

    // Creates the controller and the manager; their Start (and the first requests) follow in the
    // next frame, as in the boot scene.
    void Boot(int adTime) {
        kv::World::BuildScope scope(world);
        kv::GameObject* go = kv::GameObject::Create("AdController");
        auto* controller = go->AddComponent<AdController>();
        controller->adMobInterstitialId = "interstitial-unit";
        controller->adMobBannerId = "banner-unit";
        controller->adMobRewardId = "reward-unit";
        controller->adTime = adTime;
        go->AddComponent<AdmobManager>();
    }
    AdmobManager* Manager() const { return AdmobManager::instance.get(); }

    // Runs frames until the game clock reaches seconds (no advert may be covering the game).
    void RunToGameTime(float seconds) {
        ASSERT_TRUE(
            world.RunUntil([&] { return kv::Time::time() >= seconds; }, seconds + 60.0f, kFrameSeconds))
            << "the game clock did not reach " << seconds;
    }
    // Waits out the interstitial's close delay and closes it.
    void CloseInterstitial() {
        Step(3.1f);
        ASSERT_TRUE(Click("CloseTestInterstitial"));
        Frame();
    }
};

}  // namespace kvtest

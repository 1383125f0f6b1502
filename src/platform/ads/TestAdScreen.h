#pragma once
// A full-screen test advert of the simulated network, on real time so that it runs while the game
// is paused. An interstitial offers its close button after a few seconds; a rewarded video fills a
// progress bar, pays once it is full and can be closed at any time (early, for nothing).
//
// Objects: "TestInterstitial" with "CloseTestInterstitial", or "TestRewardedVideo" with
// "rewardProgress" (the bar's fill), "rewardStatus" (a label) and "CloseTestRewardedVideo".
#include <memory>
#include <optional>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"
#include "platform/core/Behaviour.h"

namespace kv {
class Image;
class Text;
}  // namespace kv

namespace kv::ads {

class SimulatedAdNetwork;

class TestAdScreen : public Behaviour {
public:
    enum class Style { Interstitial, RewardedVideo };
    struct Events {
        AdEvent<> opening;
        AdEvent<> closed;
        std::optional<AdEvent<Reward>> earned;  // rewarded videos only
        Reward reward;
    };

    // Puts the advert on the screen, pauses the game (FullScreenAdPause) and raises opening.
    static TestAdScreen* Open(const std::shared_ptr<SimulatedAdNetwork>& network, Style style, Events events);

    void Update() override;
    // The close button: raises closed, gives the game back and takes the advert away.
    void Close();

    Style style() const { return style_; }
    bool closeAvailable() const;
    float progress() const;  // 0..1 of the video watched
    bool rewardEarned() const { return rewardEarned_; }

    void OnDestroy() override;

private:
    void Build();
    void Advance(float seconds);
    void Finish();
    void ReleasePause();

    std::shared_ptr<SimulatedAdNetwork> network_;
    Style style_ = Style::Interstitial;
    Events events_;
    float closeDelay_ = 0.0f;   // seconds
    float videoLength_ = 1.0f;  // seconds
    float shown_ = 0.0f;        // seconds of real time on the screen
    bool rewardEarned_ = false;
    bool closed_ = false;
    bool holdsPause_ = false;
    Ref<GameObject> closeButton_;
    Ref<Image> progressFill_;
    Ref<Text> status_;
};

}  // namespace kv::ads

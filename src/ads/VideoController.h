#pragma once
// The rewarded-video offers of a scene that pays nitro or coins. The offer records its reward type
// in AdsIAPBridge and asks for the video; AdsIAPBridge calls GiveReward or GiveCoins once the
// player has watched it. What nitro means lives above this folder: the race scene installs the
// two hooks (fill the player's tank, close the start-of-race nitro pop-up).
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

class VideoController : public kv::Behaviour {
public:
    static kv::Ref<VideoController> instance;

    static constexpr int kNitroReward = 2;
    static constexpr int kCoinsReward = 3;

    int MCoins = 0;  // currency paid by the next coin reward

    // Installed by the race scene; an empty hook is skipped.
    std::function<void()> fillNitro;      // the player's bike: nitroCapacity = 1
    std::function<void()> closeNitroPop;  // RaceUI's CloseNitroPop: starts the countdown

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void GiveNitro();
    void WatchVideoToGetCoins(int coins);
    void GiveReward();
    void GiveCoins();

private:
    bool nitroPaid_ = false;  // the pop-up's countdown starts once, whatever the videos
};

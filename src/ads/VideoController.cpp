/*
 * Offers a video for nitro or coins through AdsIAPBridge and pays out when the bridge calls back.
 */
#include "ads/VideoController.h"

#include <string>

#include "ads/AdsIAPBridge.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "state/PlayerData.h"

kv::Ref<VideoController> VideoController::instance;

namespace {
const char* const kCurrencyLabel = "Currency";
}

void VideoController::Awake() {
    instance = this;
}

void VideoController::Start() {
    instance = this;
}

void VideoController::OnDestroy() {
    // Only the registered controller clears the pointer: a newer one may have taken it over
    // already.
    if (instance.get() == this) instance = nullptr;
}

void VideoController::GiveNitro() {
    AdsIAPBridge::ShowRewardVideo(kNitroReward);
}

void VideoController::WatchVideoToGetCoins(int coins) {
    // The bridge carries only the reward type, so the amount waits here until GiveCoins.
    MCoins = coins;
    AdsIAPBridge::ShowRewardVideo(kCoinsReward);
}

void VideoController::GiveReward() {
    // A second nitro video (watched after the pop-up closed) would start a second countdown.
    if (nitroPaid_) return;
    // Set before the hooks run, so a hook that leads back here cannot pay twice.
    nitroPaid_ = true;
    if (fillNitro) fillNitro();
    if (closeNitroPop) closeNitroPop();
}

void VideoController::GiveCoins() {
    PlayerData::AddCurrency(MCoins);
    kv::GameObject* label = kv::GameObject::Find(kCurrencyLabel);
    // The currency is already added; the label only displays it.
    if (!label) return;
    if (auto* text = label->GetComponent<kv::Text>())
        text->SetText(std::to_string(PlayerData::GetCurrency()));
}

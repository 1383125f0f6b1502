/*
 * Builds a bare panel of advert buttons and keeps a line of text showing the state of the adverts.
 * The builder first makes sure an ad manager exists, then creates the canvas, the component and
 * one button per table entry. A press runs the component's handler, which passes the request to
 * AdsIAPBridge. The status line takes the opposite path: it is read from the AdmobManager instance
 * every frame, so the outcome of a press shows up without the handlers reporting anything.
 */
#include "scenes/DumyGame.h"

#include "ads/AdmobManager.h"
#include "ads/AdsIAPBridge.h"
#include "flow/AdController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "scenes/FlowScenes.h"
#include "scenes/UiBuild.h"
#include "state/Texts.h"

using ui::Place;
namespace theme = ui::theme;

void DumyGame::ButtonShowBanner() {
    AdsIAPBridge::ShowBanner();
}
void DumyGame::ButtonHideBanner() {
    AdsIAPBridge::HideBanner();
}
void DumyGame::ButtonShowInterestitial() {
    AdsIAPBridge::ShowInterestitial();
}
void DumyGame::ButtonShowRewardVideo() {
    AdsIAPBridge::ShowRewardVideo(1);
}
void DumyGame::ButtonShowMediumBanner() {
    AdsIAPBridge::ShowMediumBanner();
}
void DumyGame::ButtonHideMediumBanner() {
    AdsIAPBridge::HideMediumBanner();
}

// The builder sets adStatus last, after the component exists, so the label is tested before use.
void DumyGame::Update() {
    if (adStatus) adStatus->SetText(StatusText());
}

// Static and free of panel state, so the builder can fill the label before the first Update.
std::string DumyGame::StatusText() {
    AdmobManager* m = AdmobManager::instance;
    if (!m) return "no ad manager";
    // Asks the advert itself: a failed or used-up one still exists but cannot show.
    auto state = [](bool loading, const kv::ads::FullScreenAd* ad) {
        // Loading is tested first, so an advert being fetched reads "loading" even while an older
        // one is still held.
        if (loading) return "loading";
        return ad && ad->IsLoaded() ? "loaded" : "not loaded";
    };
    return std::string("interstitial: ") + state(m->isInterstitialLoading, m->interstitial.get()) +
           "   rewarded video: " + state(m->isRewardLoading, m->rewardedAd.get()) +
           "   reward type: " + std::to_string(AdsIAPBridge::rewardType);
}

namespace {

// Opened without the boot scene there is neither configuration nor manager. The stand-in
// AdController stays disabled: it only carries the configuration and must not open the menu as the
// boot scene's does. Its interval is 0 so that every press on the panel can show an advert.
void EnsureAdManager() {
    if (AdmobManager::instance) return;
    kv::GameObject* go = kv::GameObject::Create("AdmobManager");
    kv::DontDestroyOnLoad(go);
    // A controller that is already published is kept, and its identifiers and interval stay in
    // force.
    if (!AdController::instance) {
        FlowData data;
        std::string error;
        if (!LoadFlowData(data, &error)) {
            // All three identifiers are replaced, because a failed load may have filled some of
            // them already.
            kv::Log::Warning("DumyGame: ", error, "; using made-up advert identifiers");
            data.bannerId = "test-banner";
            data.interstitialId = "test-interstitial";
            data.rewardId = "test-rewarded-video";
        }
        auto* config = go->AddComponent<AdController>();
        config->SetEnabled(false);
        config->adMobBannerId = data.bannerId;
        config->adMobInterstitialId = data.interstitialId;
        config->adMobRewardId = data.rewardId;
        config->adTime = 0;
        // Published before AdmobManager is added, since the manager's start reads this
        // configuration.
        AdController::Publish(config);
    }
    go->AddComponent<AdmobManager>();
}

}  // namespace

void BuildDumyGame(kv::Scene&) {
    EnsureAdManager();

    kv::GameObject* canvas = ui::Canvas("DumyGameCanvas");
    ui::ExpandToFit(canvas);
    ui::Panel(canvas, "Backdrop", Place::Fill(), theme::kNight, "")->raycastTarget = false;
    auto* panel = canvas->AddComponent<DumyGame>();
    ui::Label(canvas, "Title", Texts::Get("dumyGame.Title"), Place::Centre(0, 380, 1200, 90), 56,
              theme::kText, true);

    // The name serves twice: as the button's object name and, after "dumyGame.", as the key of its
    // caption.
    struct Entry {
        const char* name;
        void (DumyGame::*handler)();
    };
    const Entry entries[] = {
        {"ButtonShowBanner", &DumyGame::ButtonShowBanner},
        {"ButtonHideBanner", &DumyGame::ButtonHideBanner},
        {"ButtonShowInterestitial", &DumyGame::ButtonShowInterestitial},
        {"ButtonShowRewardVideo", &DumyGame::ButtonShowRewardVideo},
        {"ButtonShowMediumBanner", &DumyGame::ButtonShowMediumBanner},
        {"ButtonHideMediumBanner", &DumyGame::ButtonHideMediumBanner},
    };
    kv::Ref<DumyGame> self = panel;
    // Rows are 90 high and 110 apart, so the six centres run 270, 160, 50, -60, -170, -280, which
    // keeps the last one above the status line at -420.
    float y = 270.0f;
    for (const Entry& e : entries) {
        auto handler = e.handler;
        ui::Button(
            canvas, e.name, Texts::Get("dumyGame." + std::string(e.name)), Place::Centre(0, y, 700, 90),
            [self, handler] {
                if (self) (self.get()->*handler)();
            },
            theme::kPrimary, 34);
        y -= 110.0f;
    }
    // Right of the medium rectangle, which sits at the bottom left.
    panel->adStatus = ui::Label(canvas, "adStatus", DumyGame::StatusText(),
                                Place::Centre(200, -420, 1100, 60), 26, theme::kTextDim);
}

/*
 * Draws a full-screen test advert and runs it from opening to closing. Open fills in the settings,
 * builds the widgets, takes a hold on the game's pause and registers with the network; Update then
 * adds real time, which brings up an interstitial's close button or fills a video's bar and earns
 * its reward. Close and OnDestroy both give up the pause and the registration, and either may come
 * first or alone, so those steps do nothing when repeated. Events go out through the network's
 * worker.
 */
#include "platform/ads/TestAdScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdsSubsystem.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ads/TestAdWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kv::ads {

TestAdScreen* TestAdScreen::Open(const std::shared_ptr<SimulatedAdNetwork>& network, Style style,
                                 Events events) {
    GameObject* canvas = network->AdvertCanvas();
    const bool rewarded = style == Style::RewardedVideo;
    GameObject* root = AddFullPanel(canvas->transform(), rewarded ? "TestRewardedVideo" : "TestInterstitial",
                                    Color(0.05f, 0.05f, 0.08f, 0.96f));
    auto* screen = root->AddComponent<TestAdScreen>();
    screen->network_ = network;
    screen->style_ = style;
    screen->events_ = std::move(events);
    screen->closeDelay_ = rewarded ? 0.0f : std::max(0.0f, network->settings().interstitialCloseDelaySeconds);
    // The lower bound keeps the division in progress() away from zero.
    screen->videoLength_ = std::max(0.01f, network->settings().rewardedVideoSeconds);
    // Build reads the style, delay and length and may call Advance, so it must follow the
    // assignments above.
    screen->Build();

    if (AdsSubsystem* ads = AdsSubsystem::Find()) {
        ads->pause().Opened();
        // Records that Opened was called, so that Closed is called once for it and not at all when
        // there was no subsystem to pause.
        screen->holdsPause_ = true;
    } else {
        Log::Warning("Ads: no AdsSubsystem in this world; the advert does not pause the game");
    }
    network->OnScreenOpened(screen);
    network->RaiseSoon(screen->events_.opening);
    return screen;
}

void TestAdScreen::Build() {
    const bool rewarded = style_ == Style::RewardedVideo;
    GameObject* title =
        AddRect(transform(), "TestAdTitle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {1400, 160});
    AddLabel(title, "Label", rewarded ? "Test rewarded video" : "Test advert", 96)->SetColor(Color::white);

    const std::string closeName = rewarded ? "CloseTestRewardedVideo" : "CloseTestInterstitial";
    Button* close = AddButton(transform(), closeName, "X", {1.0f, 1.0f}, {-60, -60}, {100, 100});
    close->onClick.AddListener([this] { Close(); });
    closeButton_ = close->gameObject();
    if (!rewarded) {
        // With no delay the button is there from the start; otherwise Advance turns it on. A
        // video's button is left active, which is what lets it be closed early.
        closeButton_->SetActive(closeDelay_ <= 0.0f);
        return;
    }
    GameObject* bar =
        AddRect(transform(), "rewardBar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -120}, {1200, 40});
    bar->AddComponent<Image>()->SetColor(Color(0.3f, 0.3f, 0.3f, 1.0f));
    GameObject* fill = AddFullPanel(bar->transform(), "rewardProgress", Color(0.2f, 0.8f, 0.3f, 1.0f));
    auto* image = fill->GetComponent<Image>();
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Horizontal;
    image->SetFillAmount(0.0f);
    progressFill_ = image;
    GameObject* statusRect =
        AddRect(transform(), "rewardStatus", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -220}, {1200, 80});
    status_ = AddLabel(statusRect, "Label", "", 44);
    status_->SetColor(Color::white);
    // No time passes, but the label gets its first text: "Reward in 8 s" with the default length.
    Advance(0.0f);
}

void TestAdScreen::Update() {
    // Unscaled time is needed because the advert's own pause sets the time scale to 0, which would
    // stop the countdown.
    Advance(Time::unscaledDeltaTime());
}

void TestAdScreen::Advance(float seconds) {
    if (closed_) return;
    shown_ += seconds;
    if (closeButton_ && !closeButton_->activeSelf() && shown_ >= closeDelay_) closeButton_->SetActive(true);
    if (style_ != Style::RewardedVideo) return;
    if (progressFill_) progressFill_->SetFillAmount(progress());
    // Runs before the label is written, so the frame that reaches the end already reads "Reward
    // earned". The flag set in Finish keeps the reward from being raised again in later frames.
    if (!rewardEarned_ && shown_ >= videoLength_) Finish();
    if (status_) {
        // Rounded up: after 2.3 s of an 8 s video 5.7 s are left and the label says 6, and it
        // reaches 0 only at the end.
        int left = static_cast<int>(std::ceil(std::max(0.0f, videoLength_ - shown_)));
        status_->SetText(rewardEarned_ ? "Reward earned" : "Reward in " + std::to_string(left) + " s");
    }
}

void TestAdScreen::Finish() {
    rewardEarned_ = true;
    if (events_.earned) network_->RaiseSoon(*events_.earned, events_.reward);
}

bool TestAdScreen::closeAvailable() const {
    return closeButton_ && closeButton_->activeSelf();
}

float TestAdScreen::progress() const {
    if (style_ != Style::RewardedVideo) return 0.0f;
    return std::clamp(shown_ / videoLength_, 0.0f, 1.0f);
}

void TestAdScreen::Close() {
    // Clicks after the first, and calls made before the button has appeared, do nothing.
    if (closed_ || !closeAvailable()) return;
    closed_ = true;
    // Released here and not left to OnDestroy, so the game's time scale and sound are back as soon
    // as the player closes the last advert.
    ReleasePause();
    network_->OnScreenClosed(this);
    network_->RaiseSoon(events_.closed);
    gameObject()->SetActive(false);
    Destroy(gameObject());
}

void TestAdScreen::ReleasePause() {
    if (!holdsPause_) return;
    // Cleared before the call, so the OnDestroy that follows a Close cannot lower the count a
    // second time and end another advert's pause.
    holdsPause_ = false;
    if (AdsSubsystem* ads = AdsSubsystem::Find()) ads->pause().Closed();
}

void TestAdScreen::OnDestroy() {
    // Taken away without its close button (the world is going): give the game back all the same.
    ReleasePause();
    // No closed event is raised on this path; only Close raises it.
    if (network_) network_->OnScreenClosed(this);
}

}  // namespace kv::ads

/*
 * Makes placements that share ownership of the network and answers their loads. StartLoad decides
 * the answer on the main thread, then posts a job that writes the new phase into the placement's
 * shared state and raises its event; Tick moves the clock by which such jobs fall due. Full-screen
 * shows must pass BeginFullScreenShow first, which refuses while activeScreen_ is set, and the
 * test screen reports its opening and closing to keep that reference current.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include "platform/ads/SimulatedBannerView.h"
#include "platform/ads/SimulatedInterstitialAd.h"
#include "platform/ads/SimulatedRewardedAd.h"
#include "platform/ads/TestAdScreen.h"
#include "platform/ads/TestAdWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace kv::ads {

SimulatedAdNetwork::SimulatedAdNetwork(SimulatedAdSettings settings)
    : settings_(std::move(settings)), fillDraw_(settings_.seed) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                                 AdPosition position) {
    CountCreated(Kind::Banner);
    return std::make_shared<SimulatedBannerView>(shared_from_this(), adUnitId, size, position);
}

std::shared_ptr<InterstitialAd> SimulatedAdNetwork::CreateInterstitialAd(const std::string& adUnitId) {
    CountCreated(Kind::Interstitial);
    return std::make_shared<SimulatedInterstitialAd>(shared_from_this(), adUnitId);
}

std::shared_ptr<RewardedAd> SimulatedAdNetwork::CreateRewardedAd(const std::string& adUnitId) {
    CountCreated(Kind::Rewarded);
    return std::make_shared<SimulatedRewardedAd>(shared_from_this(), adUnitId);
}

void SimulatedAdNetwork::Tick(double realtimeSeconds) {
    // Every world's real-time clock starts at 0. A network kept for a later world (a process that
    // runs several, as the tests do) carries on from its own clock instead of waiting for the new
    // world to catch up with the old one's run time before it answers any load.
    if (realtimeSeconds < lastRealtime_) clockOffset_ = worker_.now() - realtimeSeconds;
    // With the worker at 120 s and a new world's first Tick at 0.5 s, the offset becomes 119.5:
    // the worker stays at 120, and a load then posted with a 0.8 s latency is answered 0.8 s
    // later, not after two minutes.
    lastRealtime_ = realtimeSeconds;
    if (worker_.AdvanceClock(realtimeSeconds + clockOffset_) && settings_.waitForDueJobs)
        worker_.WaitForDueJobs();
}

TestAdScreen* SimulatedAdNetwork::activeScreen() const {
    return activeScreen_.get();
}

GameObject* SimulatedAdNetwork::AdvertCanvas() {
    if (!canvas_) canvas_ = CreateAdvertCanvas();
    return canvas_.get();
}

std::optional<AdError> SimulatedAdNetwork::DecideLoad(const std::string& adUnitId) {
    if (!settings_.networkAvailable)
        return AdError{AdErrorCode::NetworkError, "no connection to the advert network"};
    if (adUnitId.empty()) return AdError{AdErrorCode::InvalidRequest, "no advert unit identifier"};
    // The checks above come first, so a load refused for lack of a network or an identifier does
    // not use up an injected failure.
    if (failNextLoads_ > 0) {
        --failNextLoads_;
        return AdError{AdErrorCode::InternalError, "injected load failure"};
    }
    if (settings_.failAllLoads) return AdError{AdErrorCode::InternalError, "the network failed the request"};
    // The draw lies in [0, 1), so a fillRate of 1.0 fills every request and 0.0 none. Loads
    // refused earlier make no draw and leave the seeded sequence where it was.
    if (std::uniform_real_distribution<double>(0.0, 1.0)(fillDraw_) >= settings_.fillRate)
        return AdError{AdErrorCode::NoFill, "no advert to fill the request"};
    return std::nullopt;
}

void SimulatedAdNetwork::StartLoad(Kind kind, const std::string& adUnitId,
                                   const std::shared_ptr<SimulatedAdState>& state, const AdEvent<>& loaded,
                                   const AdEvent<AdError>& failed) {
    ++counters_[static_cast<int>(kind)].loads;
    // The load is counted even when it is refused here, and a refused one raises no event: the
    // running load's answer is the only one.
    if (!state->BeginLoad()) {
        Log::Warning("Ads: a load of ", adUnitId, " was asked for while one is running; ignored");
        return;
    }
    std::optional<AdError> error = DecideLoad(adUnitId);
    // Without a network the answer needs no round trip.
    double latency = error && error->code == AdErrorCode::NetworkError ? 0.0 : settings_.loadLatencySeconds;
    // The job holds the state itself, so the placement may be destroyed before the answer is due.
    // The phase changes before the event is raised, so a handler that asks IsLoaded sees the
    // result.
    worker_.Post(latency, [state, loaded, failed, error] {
        if (error) {
            state->SetPhase(SimulatedAdState::Phase::Failed);
            failed.Raise(*error);
        } else {
            state->SetPhase(SimulatedAdState::Phase::Loaded);
            loaded.Raise();
        }
    });
}

std::optional<AdError> SimulatedAdNetwork::BeginFullScreenShow(Kind kind, SimulatedAdState& state) {
    ++counters_[static_cast<int>(kind)].shows;
    // The order decides what a refusal costs: behind another advert this one stays loaded, while
    // an injected failure comes after BeginShow and uses it up.
    if (activeScreen_) return AdError{AdErrorCode::AlreadyShowing, "another advert covers the screen"};
    if (!state.BeginShow()) return AdError{AdErrorCode::NotReady, "the advert has not loaded"};
    if (failNextShows_ > 0) {
        --failNextShows_;
        return AdError{AdErrorCode::InternalError, "injected show failure"};
    }
    return std::nullopt;
}

void SimulatedAdNetwork::OnScreenOpened(TestAdScreen* screen) {
    activeScreen_ = screen;
}

void SimulatedAdNetwork::OnScreenClosed(TestAdScreen* screen) {
    // A screen reports both from Close and from OnDestroy; the comparison keeps a late report from
    // clearing a newer screen.
    if (activeScreen_.get() == screen) activeScreen_ = nullptr;
}

}  // namespace kv::ads

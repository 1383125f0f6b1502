#pragma once
// The simulated advert network. Loads are answered on the network's own thread after a latency of
// real time, with a fill rate and injected failures; full-screen test adverts and banners are drawn
// with the game's UI on a canvas above everything else (see TestAdScreen, TestBannerWidget).
//
// Placements are made, loaded and shown on the main thread. Every event is raised on the network's
// thread, even those that start from a tap on a test advert, so the game's hand-over to the main
// thread is always exercised. The network's clock follows the world's real-time clock (Tick). A Tick
// only moves the clock and, when a job falls due, wakes the network's thread; it never waits for it
// (but see SimulatedAdSettings::waitForDueJobs for headless runs). The events raised reach the game
// at the start of the next frame.
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdWorker.h"
#include "platform/ads/SimulatedAdSettings.h"
#include "platform/ads/SimulatedAdState.h"
#include "platform/core/Object.h"

namespace kv {
class GameObject;
}

namespace kv::ads {

class TestAdScreen;

class SimulatedAdNetwork : public AdNetwork, public std::enable_shared_from_this<SimulatedAdNetwork> {
public:
    enum class Kind { Banner, Interstitial, Rewarded };
    // What the game asked of the network, per kind of placement (main thread).
    struct Counters {
        int created = 0;
        int loads = 0;
        int shows = 0;  // show calls, whether or not anything appeared
        int hides = 0;
    };

    // Make it with std::make_shared: placements keep it alive.
    explicit SimulatedAdNetwork(SimulatedAdSettings settings = {});
    ~SimulatedAdNetwork() override;

    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    void Tick(double realtimeSeconds) override;

    // Changes apply to later loads and shows.
    SimulatedAdSettings& settings() { return settings_; }
    void FailNextLoads(int count) { failNextLoads_ = count; }
    void FailNextShows(int count) { failNextShows_ = count; }

    const Counters& counters(Kind kind) const { return counters_[static_cast<int>(kind)]; }
    AdWorker& worker() { return worker_; }
    // The full-screen test advert on the screen, or null.
    TestAdScreen* activeScreen() const;
    // The canvas the test adverts are drawn on, made in the current world on first use and kept
    // across scene loads.
    GameObject* AdvertCanvas();

    // ---- used by the simulated placements (main thread)
    void CountCreated(Kind kind) { ++counters_[static_cast<int>(kind)].created; }
    void CountShow(Kind kind) { ++counters_[static_cast<int>(kind)].shows; }
    void CountHide(Kind kind) { ++counters_[static_cast<int>(kind)].hides; }
    // Decides the answer now and raises it on the network's thread after the latency.
    void StartLoad(Kind kind, const std::string& adUnitId, const std::shared_ptr<SimulatedAdState>& state,
                   const AdEvent<>& loaded, const AdEvent<AdError>& failed);
    // Counts the show; an error when the advert cannot appear (it is then used up all the same
    // if it had loaded).
    std::optional<AdError> BeginFullScreenShow(Kind kind, SimulatedAdState& state);
    void OnScreenOpened(TestAdScreen* screen);
    void OnScreenClosed(TestAdScreen* screen);
    // Raises the event on the network's thread as soon as it gets there.
    template <class... Args>
    void RaiseSoon(const AdEvent<Args...>& event, const Args&... args) {
        worker_.Post(0.0, [event, args...] { event.Raise(args...); });
    }

private:
    std::optional<AdError> DecideLoad(const std::string& adUnitId);

    SimulatedAdSettings settings_;
    AdWorker worker_;
    std::mt19937 fillDraw_;
    int failNextLoads_ = 0;
    int failNextShows_ = 0;
    Counters counters_[3];
    double lastRealtime_ = 0.0;  // seconds, the world clock of the last Tick
    double clockOffset_ = 0.0;   // seconds, network clock minus world clock
    Ref<GameObject> canvas_;
    Ref<TestAdScreen> activeScreen_;
};

}  // namespace kv::ads

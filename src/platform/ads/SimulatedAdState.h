#pragma once
// The state of one simulated placement, shared by the placement object (main thread), its test
// screen (main thread) and the load jobs (network thread).
#include <mutex>

namespace kv::ads {

class SimulatedAdState {
public:
    enum class Phase { Idle, Loading, Loaded, Failed, Shown };

    Phase phase() const;
    void SetPhase(Phase phase);
    // -> Loading; false when a load is already running.
    bool BeginLoad();
    // Loaded -> Shown: a full-screen advert is used up by showing it.
    bool BeginShow();

    void SetHidden(bool hidden);  // banners only
    bool visible() const;         // a banner that has loaded and is not hidden

private:
    mutable std::mutex mutex_;
    Phase phase_ = Phase::Idle;
    bool hidden_ = false;
};

}  // namespace kv::ads

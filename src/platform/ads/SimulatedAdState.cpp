/*
 * Guards the phase and the hidden flag with one mutex, so the checks in BeginLoad and BeginShow
 * and the changes that follow them are one step to other threads.
 */
#include "platform/ads/SimulatedAdState.h"

namespace kv::ads {

SimulatedAdState::Phase SimulatedAdState::phase() const {
    std::lock_guard lock(mutex_);
    return phase_;
}

void SimulatedAdState::SetPhase(Phase phase) {
    std::lock_guard lock(mutex_);
    phase_ = phase;
}

bool SimulatedAdState::BeginLoad() {
    std::lock_guard lock(mutex_);
    // A loaded, failed or shown placement may load again; a visible banner stops being visible
    // until the answer arrives.
    if (phase_ == Phase::Loading) return false;
    phase_ = Phase::Loading;
    return true;
}

bool SimulatedAdState::BeginShow() {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::Loaded) return false;
    phase_ = Phase::Shown;
    return true;
}

void SimulatedAdState::SetHidden(bool hidden) {
    std::lock_guard lock(mutex_);
    hidden_ = hidden;
}

bool SimulatedAdState::visible() const {
    std::lock_guard lock(mutex_);
    return phase_ == Phase::Loaded && !hidden_;
}

}  // namespace kv::ads

/*
 * Counts the full-screen adverts that are open, pauses once at the end of a frame, and undoes that
 * when the count returns to zero.
 */
#include "platform/ads/FullScreenAdPause.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"

namespace kv::ads {

void FullScreenAdPause::Opened() {
    ++open_;
}

void FullScreenAdPause::Closed() {
    if (open_ == 0) return;
    // An advert closed in the frame it opened was never applied, so savedTimeScale_ holds nothing
    // to put back.
    if (--open_ > 0 || !applied_) return;
    applied_ = false;
    Time::SetTimeScale(savedTimeScale_);
    AudioListener::SetMute(false, MuteReason::Advert);
}

void FullScreenAdPause::EndFrame() {
    if (open_ == 0 || applied_) return;
    applied_ = true;
    savedTimeScale_ = Time::timeScale();
    Time::SetTimeScale(0.0f);
    AudioListener::SetMute(true, MuteReason::Advert);
}

}  // namespace kv::ads

#include "platform/audio/AudioVoice.h"

#include <cmath>

namespace kv {

bool AudioVoice::Advance(double now, float pitch, bool loop, bool frozen) {
    double dt = now - lastClock;
    lastClock = now;
    if (!playing) return false;
    // A new world restarts its clock: a step back is no time at all.
    if (paused || frozen || dt <= 0.0) return true;
    position += dt * pitch;
    const double length = clip ? clip->length() : 0.0;
    if (position < length) return true;
    if (loop && !oneShot && length > 0.0) {
        position = std::fmod(position, length);
        return true;
    }
    playing = false;
    return false;
}

}  // namespace kv

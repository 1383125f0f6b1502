#pragma once
// One sound playing on a source (its clip, or a one-shot on top of it). Its play position runs on
// the game's real clock whether or not a device renders it, so a game waiting for the end of a clip
// behaves the same with sound and without.
#include "platform/audio/AudioClip.h"

namespace kv {

struct AudioVoice {
    AudioClipPtr clip;
    float volumeScale = 1.0f;
    bool playing = false;
    bool paused = false;     // AudioSource::Pause, not the listener's global pause
    bool oneShot = false;    // one-shots never loop
    double position = 0.0;   // seconds into the clip
    double lastClock = 0.0;  // real-clock seconds of the last advance
    int deviceSlot = -1;     // the device's voice, -1 while silent

    // Moves the position on by the real time since the last call. Returns false once the voice has
    // ended (a non-looping voice past its clip's end).
    bool Advance(double now, float pitch, bool loop, bool frozen);
};

}  // namespace kv

/*
 * Holds the process-wide volume, pause and mute, and keeps the list of live listeners up to date.
 * Volume and mute are stored apart and meet only in effectiveVolume, so muting does not lose the
 * volume.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace kv {

namespace {

struct GlobalState {
    float volume = 1.0f;
    bool paused = false;
    unsigned muteReasons = 0;
};

GlobalState& State() {
    static GlobalState state;
    return state;
}

}  // namespace

void AudioListener::SetVolume(float volume) {
    // clamp would let a NaN through, because its comparisons are all false.
    if (std::isnan(volume)) {
        Log::Warning("Audio: a master volume of NaN was ignored");
        return;
    }
    State().volume = std::clamp(volume, 0.0f, 1.0f);
}

float AudioListener::volume() {
    return State().volume;
}

void AudioListener::SetPause(bool paused) {
    if (State().paused == paused) return;
    // Every voice is brought up to now, so the time before the switch counts and the pause does not.
    for (AudioSource* s : audio_detail::LiveSources()) s->Advance();
    // Set after the loop, because Advance reads this flag to decide whether time counts.
    State().paused = paused;
}

bool AudioListener::pause() {
    return State().paused;
}

void AudioListener::SetMute(bool muted, MuteReason reason) {
    // Each reason is one bit: Focus and Advert together give 6, and releasing Focus leaves 4,
    // still muted.
    const auto bit = static_cast<unsigned>(reason);
    if (muted)
        State().muteReasons |= bit;
    else
        State().muteReasons &= ~bit;
}

bool AudioListener::mute() {
    return State().muteReasons != 0;
}

float AudioListener::effectiveVolume() {
    return mute() ? 0.0f : State().volume;
}

AudioListener::~AudioListener() {
    OnDisable();
}

void AudioListener::OnEnable() {
    world_ = World::Current();
    auto& all = audio_detail::LiveListeners();
    // Removing first avoids a duplicate and moves a re-enabled listener to the end, where the
    // newest is expected.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    all.push_back(this);
}

void AudioListener::OnDisable() {
    auto& all = audio_detail::LiveListeners();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    world_ = nullptr;
}

}  // namespace kv

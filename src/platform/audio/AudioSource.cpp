/*
 * Tracks what one source is playing: a main voice and a list of overlapping one-shots. Positions
 * follow the real-time clock, not the device: Advance brings them up to now and releases voices
 * that have ended, and it runs first in the playback queries and in the pitch and loop setters.
 * Starting, pausing, seeking and releasing are passed on to the world's AudioSystem if there is
 * one, so the bookkeeping works without it. A source has a world only between OnEnable and
 * OnDisable.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioRegistry.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace kv {

namespace {

constexpr float kMaxPitch = 10.0f;

double Now() {
    return Time::realtimeAsDouble();
}

float Clamped(float v, float lo, float hi) {
    // NaN becomes the lower bound, so a NaN volume is silence and a NaN pitch is 0.
    return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

void Unregister(AudioSource* s) {
    auto& all = audio_detail::LiveSources();
    all.erase(std::remove(all.begin(), all.end(), s), all.end());
}

}  // namespace

AudioSource::~AudioSource() {
    Unregister(this);
}

AudioSystem* AudioSource::System() const {
    return world_ ? world_->GetSubsystem<AudioSystem>() : nullptr;
}

void AudioSource::OnEnable() {
    world_ = World::Current();
    // Drops an earlier entry, so that the source is listed once.
    Unregister(this);
    audio_detail::LiveSources().push_back(this);
    if (pendingPlay_ || (settings_.playOnAwake && settings_.clip)) {
        pendingPlay_ = false;
        Play();
    }
}

void AudioSource::OnDisable() {
    // Must come before world_ is cleared: System() needs the world to give the device slots back.
    Stop();
    Unregister(this);
    world_ = nullptr;
}

// ---------------------------------------------------------------- voices

void AudioSource::Advance() const {
    if (!world_) return;
    const double now = Now();
    const bool frozen = AudioListener::pause();
    // A false result means that the voice has ended. The clip is released at once and the position
    // returns to the start.
    if (main_.playing && !main_.Advance(now, settings_.pitch, settings_.loop, frozen)) {
        ReleaseVoice(main_);
        main_.position = 0.0;
    }
    for (AudioVoice& shot : shots_)
        if (!shot.Advance(now, settings_.pitch, false, frozen)) ReleaseVoice(shot);
    // Finished shots are removed after the loop, since erasing inside it would upset the
    // iteration.
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(), [](const AudioVoice& v) { return !v.playing; }),
                 shots_.end());
}

// The voice is marked as playing before the system is asked, so it counts as playing even when no
// system takes it.
void AudioSource::StartVoice(AudioVoice& voice, double offset) {
    voice.playing = true;
    voice.paused = false;
    voice.position = offset;
    voice.lastClock = Now();
    if (AudioSystem* system = System()) system->StartVoice(*this, voice, offset);
}

// Can be called again on a released voice: the slot is then -1 and the system is not asked twice.
void AudioSource::ReleaseVoice(AudioVoice& voice) const {
    if (voice.deviceSlot >= 0) {
        if (AudioSystem* system = System()) system->ReleaseVoice(voice);
        voice.deviceSlot = -1;
    }
    voice.playing = false;
    voice.clip.reset();
}

bool AudioSource::CanPlay() const {
    if (isActiveAndEnabled()) return true;
    if (!warnedInactive_) Log::Warning("Audio: \"" + name() + "\" cannot play while inactive or disabled");
    warnedInactive_ = true;
    return false;
}

// ---------------------------------------------------------------- playing

void AudioSource::Play() {
    if (!settings_.clip || !CanPlay()) return;
    if (!live_) {  // inside a scene build: starts when OnEnable runs
        pendingPlay_ = true;
        return;
    }
    // The old voice is released before it is overwritten, or its device slot number would be lost
    // while still in use.
    ReleaseVoice(main_);
    main_ = AudioVoice{};
    main_.clip = settings_.clip;
    StartVoice(main_, 0.0);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    // Unlike Play, a one-shot asked for before the source is live is dropped, not remembered.
    if (!clip || !CanPlay() || !live_) return;
    // Clears finished shots first, so that a running one is cut only when the limit is really
    // reached. The front one is the oldest.
    Advance();
    if (shots_.size() >= kMaxOneShots) {
        ReleaseVoice(shots_.front());
        shots_.erase(shots_.begin());
    }
    AudioVoice voice;
    voice.clip = clip;
    voice.oneShot = true;
    voice.volumeScale = Clamped(volumeScale, 0.0f, 1.0f);
    shots_.push_back(std::move(voice));
    // Starts the stored voice, not the local one, which has been moved from.
    StartVoice(shots_.back(), 0.0);
}

void AudioSource::Stop() {
    pendingPlay_ = false;
    ReleaseVoice(main_);
    main_.position = 0.0;
    for (AudioVoice& shot : shots_) ReleaseVoice(shot);
    shots_.clear();
}

void AudioSource::Pause() {
    // Counts the time up to now before the voices stand still.
    Advance();
    AudioSystem* system = System();
    auto pause = [&](AudioVoice& v) {
        v.paused = true;
        if (system) system->PauseVoice(v, true);
    };
    if (main_.playing) pause(main_);
    for (AudioVoice& shot : shots_) pause(shot);
}

void AudioSource::UnPause() {
    Advance();  // the paused time does not count
    AudioSystem* system = System();
    auto resume = [&](AudioVoice& v) {
        v.paused = false;
        // Under a global pause the device voice stays paused, although the source's own pause is
        // lifted.
        if (system) system->PauseVoice(v, AudioListener::pause());
    };
    if (main_.playing) resume(main_);
    for (AudioVoice& shot : shots_) resume(shot);
}

// ---------------------------------------------------------------- state

bool AudioSource::isPlaying() const {
    // Asking updates the clock, so a clip that has run out reports false without waiting for the
    // next update.
    Advance();
    return main_.playing && !main_.paused;
}

float AudioSource::time() const {
    Advance();
    return main_.playing ? static_cast<float>(main_.position) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    Advance();
    if (!main_.playing || !main_.clip) return;
    const double length = main_.clip->length();
    // Stops just short of the end: 5 seconds in a 2 second clip becomes 1.999999. The inner max
    // keeps the upper bound from going below zero.
    main_.position =
        std::clamp(static_cast<double>(Clamped(seconds, 0.0f, 1e9f)), 0.0, std::max(0.0, length - 1e-6));
    if (AudioSystem* system = System()) system->SeekVoice(main_, main_.position);
}

int AudioSource::voiceCount() const {
    return static_cast<int>(PlayingClips().size());
}

std::vector<AudioClipPtr> AudioSource::PlayingClips() const {
    Advance();
    std::vector<AudioClipPtr> out;
    if (main_.playing && !main_.paused) out.push_back(main_.clip);
    for (const AudioVoice& shot : shots_)
        if (shot.playing && !shot.paused) out.push_back(shot.clip);
    return out;
}

// ---------------------------------------------------------------- settings

void AudioSource::SetClip(AudioClipPtr clip) {
    // Setting the same clip again does not interrupt it. A different one ends the main voice
    // without starting the new clip; one-shots hold their own clips and play on.
    if (clip == settings_.clip) return;
    if (main_.playing) {
        ReleaseVoice(main_);
        main_.position = 0.0;
    }
    settings_.clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    settings_.volume = Clamped(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
    Advance();  // the time so far ran at the old pitch
    settings_.pitch = Clamped(pitch, 0.0f, kMaxPitch);
}

void AudioSource::SetLoop(bool loop) {
    // The time so far is judged by the old flag, so a clip that has already run out ends instead
    // of being turned into a loop.
    Advance();
    settings_.loop = loop;
}

void AudioSource::SetMute(bool mute) {
    // No Advance here or in the setters below: only pitch and loop enter into the play position.
    settings_.mute = mute;
}
void AudioSource::SetSpatialBlend(float blend) {
    settings_.spatialBlend = Clamped(blend, 0.0f, 1.0f);
}
void AudioSource::SetMinDistance(float metres) {
    settings_.minDistance = Clamped(metres, 0.0f, 1e9f);
}
void AudioSource::SetMaxDistance(float metres) {
    settings_.maxDistance = Clamped(metres, 0.0f, 1e9f);
}
void AudioSource::SetPlayOnAwake(bool on) {
    settings_.playOnAwake = on;
}

}  // namespace kv

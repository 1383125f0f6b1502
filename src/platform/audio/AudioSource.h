#pragma once
// A sound emitter on an object: its clip (Play) and any number of one-shots on top (PlayOneShot),
// each on its own voice, so a one-shot never cuts the clip. Play positions run on the game's real
// clock (time scale does not slow sound), with or without a device: isPlaying ends after the
// clip's length / pitch even when the game is silent.
//
// Disabling the component or deactivating its object stops every voice. A copy made by
// Instantiate takes the settings, not the voices (playOnAwake starts it again).
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Component.h"

namespace kv {

class AudioSystem;
class World;

class AudioSource : public Component {
public:
    AudioSource() { typeName_ = "AudioSource"; }
    AudioSource(const AudioSource& o) : Component(o), settings_(o.settings_) {}
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return settings_.clip; }
    void SetClip(AudioClipPtr clip);  // stops the clip if it was playing (one-shots go on)
    float volume() const { return settings_.volume; }
    void SetVolume(float volume);  // 0..1
    float pitch() const { return settings_.pitch; }
    void SetPitch(float pitch);  // playback speed, 0..10 (2 = an octave up, twice as fast)
    bool loop() const { return settings_.loop; }
    void SetLoop(bool loop);
    bool mute() const { return settings_.mute; }
    void SetMute(bool mute);  // silent, still playing
    float spatialBlend() const { return settings_.spatialBlend; }
    void SetSpatialBlend(float blend);  // 0 = 2-D, 1 = 3-D
    float minDistance() const { return settings_.minDistance; }
    void SetMinDistance(float metres);
    float maxDistance() const { return settings_.maxDistance; }
    void SetMaxDistance(float metres);
    bool playOnAwake() const { return settings_.playOnAwake; }
    void SetPlayOnAwake(bool on);  // plays the clip whenever the source becomes active and enabled

    // Starts the clip from the beginning (restarts it when playing). Nothing happens without a clip
    // or while the source is not active and enabled.
    void Play();
    // Plays clip once on a voice of its own at volume x volumeScale; overlaps freely.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    void Stop();   // the clip and every one-shot
    void Pause();  // the clip and every one-shot keep their position
    void UnPause();

    // The clip (not the one-shots) is playing and not paused.
    bool isPlaying() const;
    // Play position of the clip in seconds.
    float time() const;
    void SetTime(float seconds);
    // Voices sounding now: the clip when playing, plus live one-shots.
    int voiceCount() const;
    // Their clips, the clip first.
    std::vector<AudioClipPtr> PlayingClips() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    friend class AudioListener;
    struct Settings {
        AudioClipPtr clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool mute = false;
        float spatialBlend = 0.0f;
        float minDistance = 1.0f;    // metres
        float maxDistance = 500.0f;  // metres
        bool playOnAwake = true;
    };
    static constexpr size_t kMaxOneShots = 32;  // per source; the oldest gives way

    AudioSystem* System() const;
    void Advance() const;
    void StartVoice(AudioVoice& voice, double offset);
    void ReleaseVoice(AudioVoice& voice) const;
    bool CanPlay() const;

    Settings settings_;
    mutable AudioVoice main_;
    mutable std::vector<AudioVoice> shots_;
    World* world_ = nullptr;    // while registered
    bool pendingPlay_ = false;  // Play() while a scene build defers OnEnable
    mutable bool warnedInactive_ = false;
};

}  // namespace kv

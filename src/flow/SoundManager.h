#pragma once
// The scene's sound service: applies the saved master volume, plays the race's default sounds and
// the named effects, and runs the background-music playlist. Callers reach it through `instance`
// and skip their sound when no live sound manager exists.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"

// When the playlist starts.
enum class MusicStart {
    Immediate = 0,        // on the sound manager's first frame
    BeforeCountdown = 1,  // by the race countdown, 1 s after "GO!"
    AfterCountdown = 2,   // by the race start, at "GO!"
};

// How the next track is chosen.
enum class PlayMode {
    Order = 0,   // the following track, wrapping to the first
    Random = 1,  // a random track other than the last one played
};

struct DefaultSounds {
    kv::AudioClipPtr countdownSound;
    kv::AudioClipPtr startRaceSound;
    kv::AudioClipPtr checkpointSound;
    kv::AudioClipPtr speedTrapSound;
};

struct AdditionalGameSounds {
    std::string soundName;
    kv::AudioClipPtr sound;
};

class SoundManager : public kv::Behaviour {
public:
    static kv::Ref<SoundManager> instance;

    DefaultSounds defaultSounds;
    std::vector<AdditionalGameSounds> additionalGameSounds;
    MusicStart musicStart = MusicStart::Immediate;
    PlayMode playMode = PlayMode::Order;
    float musicVolume = 0.25f;  // reapplied to the music source every frame
    std::vector<kv::AudioClipPtr> backgroundMusic;

    kv::Ref<kv::AudioSource> audioSource;  // this object's source: effects and default sounds
    kv::Ref<kv::AudioSource> musicSource;  // on "Background Music", made by StartMusic
    int lastTrack = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Global volume = the saved "MasterVolume" when the key exists, otherwise 1.0.
    void SetVolume();
    // Once, non-positional, on the own source; plays overlap.
    void PlayDefaultSound(const kv::AudioClipPtr& clip);
    // Every entry named exactly `name`, in list order; 2-D when sound2D, else fully positional.
    void PlaySound(const std::string& name, bool sound2D);
    // A fully positional "One shot audio" object at position, destroyed after the clip's length.
    void PlayClip(const kv::AudioClipPtr& clip, const kv::Vector3& position, float volume, float minDistance);
    void StartMusic();
    void PlayMusicTrack(int index);

private:
    int NextTrack() const;
};

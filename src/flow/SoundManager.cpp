/*
 * Plays one-shot effects through one shared source, positional clips through temporary objects,
 * and music through a separate source that it creates on demand. Awake sets up the shared source
 * and the global volume, then Start begins the playlist if it is set to Immediate. From then on
 * Update watches the music source and moves to the next track when the current one stops.
 */
#include "flow/SoundManager.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "state/PrefKeys.h"

kv::Ref<SoundManager> SoundManager::instance;

void SoundManager::Awake() {
    instance = this;
    audioSource = GetComponent<kv::AudioSource>();
    if (!audioSource) {
        // A scene that forgot the source still gets its effects.
        audioSource = gameObject()->AddComponent<kv::AudioSource>();
        // Switched off so that the new source makes no sound until it is asked to.
        audioSource->SetPlayOnAwake(false);
    }
    SetVolume();
}

void SoundManager::Start() {
    if (musicStart == MusicStart::Immediate) StartMusic();
}

void SoundManager::Update() {
    if (!musicSource || backgroundMusic.empty()) return;
    // A stopped source is taken as the end of a track, so anything else that stops the music
    // source also skips to the next track.
    if (!musicSource->isPlaying()) PlayMusicTrack(NextTrack());
    musicSource->SetVolume(musicVolume);
}

void SoundManager::SetVolume() {
    const bool stored = kv::PlayerPrefs::HasKey(Keys::kMasterVolume);
    kv::AudioListener::SetVolume(stored ? kv::PlayerPrefs::GetFloat(Keys::kMasterVolume) : 1.0f);
}

void SoundManager::PlayDefaultSound(const kv::AudioClipPtr& clip) {
    if (!clip || !audioSource) return;
    // The source is shared with PlaySound, which may have left it positional, so the blend is set
    // before every play.
    audioSource->SetSpatialBlend(0.0f);
    audioSource->PlayOneShot(clip);
}

void SoundManager::PlaySound(const std::string& name, bool sound2D) {
    if (!audioSource) return;
    audioSource->SetSpatialBlend(sound2D ? 0.0f : 1.0f);
    for (const AdditionalGameSounds& entry : additionalGameSounds)
        if (entry.soundName == name && entry.sound) audioSource->PlayOneShot(entry.sound);
}

void SoundManager::PlayClip(const kv::AudioClipPtr& clip, const kv::Vector3& position, float volume,
                            float minDistance) {
    if (!clip) return;
    kv::GameObject* go = kv::GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<kv::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    source->SetSpatialBlend(1.0f);
    source->SetVolume(volume);
    source->SetMinDistance(minDistance);
    source->Play();
    // The temporary object lives exactly as long as its clip, so callers have nothing to release.
    kv::Destroy(go, clip->length());
}

void SoundManager::StartMusic() {
    if (backgroundMusic.empty()) return;
    if (musicSource) {
        kv::Log::Warning("SoundManager: the music has already started");
        return;
    }
    kv::GameObject* go = kv::GameObject::Create("Background Music");
    auto* source = go->AddComponent<kv::AudioSource>();
    source->SetPlayOnAwake(false);
    // A single track loops in the source itself. With several, looping must stay off, or isPlaying
    // would never turn false and Update would never advance.
    source->SetLoop(backgroundMusic.size() == 1);
    source->SetSpatialBlend(0.0f);
    source->SetVolume(musicVolume);
    // Must be set before PlayMusicTrack, which returns at once without a music source.
    musicSource = source;
    const int count = static_cast<int>(backgroundMusic.size());
    PlayMusicTrack(playMode == PlayMode::Order ? 0 : kv::Random::Range(0, count));
}

void SoundManager::PlayMusicTrack(int index) {
    if (!musicSource) return;
    if (index < 0 || index >= static_cast<int>(backgroundMusic.size())) {
        kv::Log::Warning("SoundManager: there is no music track ", index);
        return;
    }
    musicSource->SetClip(backgroundMusic[static_cast<size_t>(index)]);
    musicSource->Play();
    lastTrack = index;
}

int SoundManager::NextTrack() const {
    const int count = static_cast<int>(backgroundMusic.size());
    // With three tracks, lastTrack 1 gives 2, and lastTrack 2 wraps to 0.
    if (playMode == PlayMode::Order) return lastTrack + 1 >= count ? 0 : lastTrack + 1;
    // Also keeps the redraw loop below finite: with one track it could never draw a different
    // index.
    if (count < 2) return 0;  // nothing else to choose
    int next = lastTrack;
    while (next == lastTrack) next = kv::Random::Range(0, count);
    return next;
}

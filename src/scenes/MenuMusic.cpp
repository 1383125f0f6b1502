/*
 * Hands a SoundManager its songs once they exist. GiveGameMusic adds a polling behaviour to the
 * manager's own object, and that behaviour switches itself off after the handover or when there is
 * nothing to do.
 */
#include "scenes/MenuMusic.h"

#include <cstdlib>
#include <string_view>

#include "content/audio/SoundLibrary.h"
#include "flow/SoundManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace menuscene {

void MusicWhenReady::Update() {
    auto* sound = GetComponent<SoundManager>();
    // A manager that already has a musicSource is left alone. An unset audible counts as audible.
    if (!sound || sound->musicSource || (audible && !audible())) {
        SetEnabled(false);
        return;
    }
    waited_ += kv::Time::unscaledDeltaTime();
    if (waited_ < startAfter) return;
    std::vector<kv::AudioClipPtr> songs = tracks ? tracks() : std::vector<kv::AudioClipPtr>{};
    // Stays enabled, so tracks is asked again on the next update until it returns at least one
    // song.
    if (songs.empty()) return;
    sound->backgroundMusic = std::move(songs);
    if (sound->musicStart == MusicStart::Immediate) sound->StartMusic();
    SetEnabled(false);
}

void GiveGameMusic(SoundManager& sound) {
    sound.playMode = PlayMode::Random;
    auto* waiter = sound.gameObject()->AddComponent<MusicWhenReady>();
    waiter->tracks = &content::ReadyMusicTracks;
    waiter->audible = [] {
        // No device, or OpenAL's null driver (tests, servers): nobody would hear the songs.
        const char* drivers = std::getenv("ALSOFT_DRIVERS");
        if (drivers && std::string_view(drivers) == "null") return false;
        kv::World* world = kv::World::Current();
        auto* audio = world ? world->GetSubsystem<kv::AudioSystem>() : nullptr;
        return audio && audio->backend() != kv::AudioBackend::Null;
    };
}

}  // namespace menuscene

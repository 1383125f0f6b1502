/*
 * Maps sound names to functions that make them and keeps each result. The constructor fills the
 * table without rendering anything; Get finds the entry under the mutex, then runs its maker once
 * outside it. The crash and music lists go through Get, so they share the same clips.
 * ReadyMusicTracks runs the music list on a worker thread and polls for the result.
 */
#include "content/audio/SoundLibrary.h"

#include <chrono>
#include <future>

#include "content/audio/EffectSounds.h"
#include "content/audio/MusicTrack.h"
#include "content/audio/VehicleSounds.h"
#include "platform/core/Log.h"

namespace content {

SoundLibrary::SoundLibrary() {
    using namespace audio;
    namespace N = SoundNames;
    const std::pair<const char*, Maker> makers[] = {
        {N::kEngine, MakeEngineLoop},
        {N::kNitro, MakeNitroLoop},
        {N::kCrash1, [] { return MakeCrashSound(0); }},
        {N::kCrash2, [] { return MakeCrashSound(1); }},
        {N::kCrash3, [] { return MakeCrashSound(2); }},
        {N::kCountdown, MakeCountdownTick},
        {N::kRaceStart, MakeRaceStart},
        {N::kCheckpoint, MakeCheckpoint},
        {N::kSpeedTrap, MakeSpeedTrap},
        {N::kButton, MakeButton},
        {N::kMainButton, MakeMainButton},
        {N::kWinSound, MakeWinSound},
        {N::kFailSound, MakeFailSound},
        {N::kSelectionSound, MakeSelectionSound},
        {N::kMusicSunsetCruise, [] { return RenderSong(SunsetCruise()); }},
        {N::kMusicNightCircuit, [] { return RenderSong(NightCircuit()); }},
    };
    // A once_flag can be neither copied nor moved, so it sits behind a pointer to let the entry be
    // assigned into the map.
    for (const auto& [name, make] : makers)
        entries_[name] = Entry{make, nullptr, std::make_unique<std::once_flag>()};
}

kv::AudioClipPtr SoundLibrary::Get(std::string_view name) {
    Entry* entry = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find(name);
        if (it == entries_.end()) {
            kv::Log::Warning("Sounds: no sound named \"" + std::string(name) + "\"");
            return nullptr;
        }
        entry = &it->second;
    }
    // Made outside the library's lock: a song rendering on a worker thread does not hold up the
    // main thread asking for a button click. Map entries never move, and the list is fixed.
    std::call_once(*entry->once, [entry] { entry->clip = entry->make(); });
    // Reading without the mutex works because call_once returns only after the clip is written. A
    // maker that returned nullptr is not run again; one that threw is.
    return entry->clip;
}

bool SoundLibrary::Has(std::string_view name) const {
    return entries_.find(name) != entries_.end();
}

// Names come in byte order, so capitals precede lower case: "SunsetCruise" comes before
// "failsound".
std::vector<std::string> SoundLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

std::vector<kv::AudioClipPtr> SoundLibrary::CrashSounds() {
    return {Get(SoundNames::kCrash1), Get(SoundNames::kCrash2), Get(SoundNames::kCrash3)};
}

// Blocks until both songs are rendered if they are not yet made.
std::vector<kv::AudioClipPtr> SoundLibrary::MusicTracks() {
    return {Get(SoundNames::kMusicSunsetCruise), Get(SoundNames::kMusicNightCircuit)};
}

SoundLibrary& Sounds() {
    static SoundLibrary library;
    return library;
}

std::vector<kv::AudioClipPtr> ReadyMusicTracks() {
    // The library first, so it outlives the future; the future's end waits for a render still
    // under way when the process exits.
    static SoundLibrary& library = Sounds();
    static std::future<std::vector<kv::AudioClipPtr>> rendering =
        std::async(std::launch::async, [] { return library.MusicTracks(); });
    static std::vector<kv::AudioClipPtr> ready;
    // get() empties the future, and waiting on an empty one is undefined, hence the valid() test.
    // The zero wait only polls. The list has no lock, so keep the calls on one thread.
    if (ready.empty() && rendering.valid() &&
        rendering.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        ready = rendering.get();
    return ready;
}

}  // namespace content

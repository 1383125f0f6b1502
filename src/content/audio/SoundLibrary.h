#pragma once
// Every generated sound of the game by name. Each clip is made the first time it is asked for and
// then shared for the rest of the process (music takes a moment to render, effects almost none).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace content {

namespace SoundNames {
inline constexpr const char* kEngine = "Engine";  // seamless loop; pitch follows the revs
inline constexpr const char* kNitro = "Nitro";    // seamless loop
inline constexpr const char* kCrash1 = "Crash1";
inline constexpr const char* kCrash2 = "Crash2";
inline constexpr const char* kCrash3 = "Crash3";
inline constexpr const char* kCountdown = "Countdown";
inline constexpr const char* kRaceStart = "RaceStart";
inline constexpr const char* kCheckpoint = "Checkpoint";
inline constexpr const char* kSpeedTrap = "SpeedTrap";
// The named effects scenes give the sound manager, under these very names.
inline constexpr const char* kButton = "Button";
inline constexpr const char* kMainButton = "mainButton";
inline constexpr const char* kWinSound = "winSound";
inline constexpr const char* kFailSound = "failsound";
inline constexpr const char* kSelectionSound = "SelectionSound";
inline constexpr const char* kMusicSunsetCruise = "SunsetCruise";
inline constexpr const char* kMusicNightCircuit = "NightCircuit";
}  // namespace SoundNames

class SoundLibrary {
public:
    using Maker = std::function<kv::AudioClipPtr()>;

    SoundLibrary();
    // The clip, made on first use; nullptr (and a log line) for a name that is not in the library.
    kv::AudioClipPtr Get(std::string_view name);
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;

    std::vector<kv::AudioClipPtr> CrashSounds();
    std::vector<kv::AudioClipPtr> MusicTracks();

private:
    struct Entry {
        Maker make;
        kv::AudioClipPtr clip;  // written once, under `once`
        std::unique_ptr<std::once_flag> once;
    };
    std::map<std::string, Entry, std::less<>> entries_;
    std::mutex mutex_;
};

// The process's library.
SoundLibrary& Sounds();

// The songs of the playlist without waiting for them: the first call starts rendering them on a
// worker thread (about a second and a half of work) and every call returns them once they are
// done, an empty list before that. The menu asks early, so a race finds them ready.
std::vector<kv::AudioClipPtr> ReadyMusicTracks();

}  // namespace content

#pragma once
// Background music: short songs written as chord charts and drum patterns, rendered by code into
// seamless stereo loops (every note's tail and the room's echo that cross the loop point sound at
// its start).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace content::audio {

enum class Groove {
    Backbeat,     // kick on 1 and 3, snare on 2 and 4, straight eighth hats
    FourOnFloor,  // kick every beat, claps on 2 and 4, open hats on the off-beats
};

struct Song {
    std::string name;
    double bpm = 120.0;
    int beatsPerBar = 4;
    std::vector<std::vector<int>> chords;  // one voicing per bar (MIDI notes); the chart repeats
    std::vector<int> bass;                 // one bass root per bar (MIDI)
    int bars = 16;
    Groove groove = Groove::Backbeat;
    int arpFromBar = 8;       // the arpeggio joins here
    int arpStepsPerBeat = 2;  // 2 = eighths, 4 = sixteenths
    uint32_t seed = 1;

    double beatSeconds() const { return 60.0 / bpm; }
    double seconds() const { return bars * beatsPerBar * beatSeconds(); }
};

kv::AudioClipPtr RenderSong(const Song& song);

// The game's two tracks.
Song SunsetCruise();
Song NightCircuit();

}  // namespace content::audio

/*
 * Renders a song's chord chart into a stereo clip that loops. RenderSong checks the chart, then
 * adds pads and arpeggio to one buffer, which goes through the reverb, and bass and drums to a
 * second, which stays dry. The two are summed, soft-clipped and normalized. Each part walks the
 * bars itself and works out its times from the tempo, so the parts share nothing but the song and
 * the buffer they add into. The two song functions only fill in data; nothing sounds until
 * RenderSong gets it.
 */
#include "content/audio/MusicTrack.h"

#include <cmath>

#include "content/audio/SoundParts.h"
#include "platform/audio/SynthOsc.h"
#include "platform/audio/SynthReverb.h"

namespace content::audio {

using kv::synth::MidiToHz;
using kv::synth::SynthBuffer;

namespace {

// The chart wraps by remainder: with 4 chords, bar 9 uses chord 1. The chart must not be empty,
// which RenderSong checks first. The result refers into the song, so it lasts only as long as the
// song does.
const std::vector<int>& ChordAt(const Song& s, int bar) {
    return s.chords[static_cast<size_t>(bar) % s.chords.size()];
}
// Wraps by the bass line's own length, so a bass line shorter or longer than the chord chart
// drifts against it.
int BassAt(const Song& s, int bar) {
    return s.bass[static_cast<size_t>(bar) % s.bass.size()];
}

// Warm pads: two detuned saws per note, spread left and right, darkened.
void RenderPads(SynthBuffer& out, const Song& s) {
    const double bar = s.beatsPerBar * s.beatSeconds();
    for (int b = 0; b < s.bars; ++b) {
        for (int note : ChordAt(s, b)) {
            // The two saws sit 0.45 % below and above the note. For A at 220 Hz that is about 219
            // and 221 Hz, which beat roughly twice a second.
            for (double detune : {-0.0045, 0.0045}) {
                AddTone(out, b * bar,
                        {.hz = MidiToHz(note) * (1.0 + detune),
                         .seconds = bar - 0.05,
                         .amplitude = 0.1f,
                         .pan = detune < 0 ? -0.55f : 0.55f,
                         .attack = 0.35f,
                         .decay = 0.8f,
                         .sustain = 0.75f,
                         .release = 0.7f,
                         .wave = Wave::Saw,
                         .cutoff = 1500.0f});
            }
        }
    }
}

// Two layers on the same pitch: a filtered saw gives the edge, and a plain sine at 0.8 of its
// level holds the low end.
void AddBassNote(SynthBuffer& out, double at, int note, double seconds, float amplitude) {
    AddTone(out, at,
            {.hz = MidiToHz(note),
             .seconds = seconds,
             .amplitude = amplitude,
             .attack = 0.004f,
             .decay = 0.12f,
             .sustain = 0.45f,
             .release = 0.06f,
             .wave = Wave::Saw,
             .cutoff = 650.0f});
    AddTone(out, at,
            {.hz = MidiToHz(note),
             .seconds = seconds,
             .amplitude = amplitude * 0.8f,
             .attack = 0.004f,
             .decay = 0.2f,
             .sustain = 0.7f,
             .release = 0.06f});
}

void RenderBass(SynthBuffer& out, const Song& s) {
    const double beat = s.beatSeconds();
    // Steps of an eighth note: which play, and which jump up an octave.
    static constexpr int kBackbeat[8] = {1, 0, 1, 1, 1, 0, 1, 2};
    static constexpr int kDrive[8] = {1, 1, 2, 1, 1, 1, 2, 1};
    const int* pattern = s.groove == Groove::Backbeat ? kBackbeat : kDrive;
    for (int b = 0; b < s.bars; ++b) {
        const int root = BassAt(s, b);
        for (int step = 0; step < s.beatsPerBar * 2; ++step) {
            // The patterns hold one 4/4 bar of eighths. The step count restarts with each bar, so
            // a 3-beat bar plays just the first six entries.
            const int kind = pattern[step % 8];
            if (!kind) continue;
            // Two steps make a beat: at 120 bpm, bar 2, step 3 falls at (8 + 1.5) * 0.5 = 4.75 s.
            const double at = (b * s.beatsPerBar + step * 0.5) * beat;
            // Held for 0.42 of a beat, less than the half-beat step, so repeated roots are heard
            // as separate strikes.
            AddBassNote(out, at, root + (kind == 2 ? 12 : 0), beat * 0.42, 0.2f);
        }
    }
}

void RenderDrums(SynthBuffer& out, const Song& s) {
    const double beat = s.beatSeconds();
    // Every noisy hit takes the next seed, so no two neighbouring hats sound identical, yet a song
    // renders the same each time. Adding or removing a hit shifts the seeds of all that follow.
    uint32_t seed = s.seed * 7919u;
    for (int b = 0; b < s.bars; ++b) {
        for (int k = 0; k < s.beatsPerBar; ++k) {
            const double at = (b * s.beatsPerBar + k) * beat;
            // k counts from 0, so odd values are beats 2 and 4.
            const bool backbeat = k % 2 == 1;
            if (s.groove == Groove::Backbeat) {
                if (!backbeat) AddKick(out, at, 0.65f);
                // Every second bar gets a softer extra kick half a beat after beat 3.
                if (k == 2 && b % 2 == 1) AddKick(out, at + beat * 0.5, 0.45f);
                if (backbeat) AddSnare(out, at, 0.5f, ++seed);
                AddHat(out, at, 0.09f, 0.025, 0.3f, ++seed);
                AddHat(out, at + beat * 0.5, 0.14f, 0.03, 0.3f, ++seed);
            } else {
                AddKick(out, at, 0.65f, 140.0, 46.0, 0.24);
                if (backbeat) AddClap(out, at, 0.45f, ++seed);
                AddHat(out, at + beat * 0.5, 0.16f, 0.07, -0.25f, ++seed);
                // Faint sixteenths on either side of the off-beat hat, panned to the opposite side
                // from it.
                for (int q : {1, 3}) AddHat(out, at + beat * 0.25 * q, 0.05f, 0.015, 0.35f, ++seed);
            }
        }
    }
}

// Chord tones climbing and falling over two octaves, with a quieter echo on the other side.
void RenderArp(SynthBuffer& out, const Song& s) {
    static constexpr int kOrder[8] = {0, 1, 2, 3, 4, 3, 2, 1};
    const double step = s.beatSeconds() / s.arpStepsPerBeat;
    const int stepsPerBar = s.beatsPerBar * s.arpStepsPerBeat;
    for (int b = s.arpFromBar; b < s.bars; ++b) {
        const std::vector<int>& chord = ChordAt(s, b);
        for (int i = 0; i < stepsPerBar; ++i) {
            const int idx = kOrder[i % 8];
            // Indexes past the chord's top wrap to its first note an octave higher. For {57, 60,
            // 64, 67}, index 0 gives 69, index 3 gives 79 and index 4 gives 57 + 24 = 81. A
            // voicing needs at least one note, since its size is the divisor here.
            const int note = chord[static_cast<size_t>(idx) % chord.size()] +
                             12 * (1 + idx / static_cast<int>(chord.size()));
            const double at = (b * stepsPerBar + i) * step;
            Tone tone{.hz = MidiToHz(note),
                      .seconds = step * 0.5,
                      .amplitude = 0.15f,
                      .pan = 0.25f,
                      .attack = 0.003f,
                      .decay = 0.1f,
                      .sustain = 0.3f,
                      .release = 0.12f,
                      .wave = Wave::Triangle,
                      .cutoff = 3500.0f};
            AddTone(out, at, tone);
            tone.amplitude *= 0.35f;
            tone.pan = -0.45f;
            // The echo reuses the tone at 0.35 of its level, three steps later: 0.75 s at 120 bpm
            // with two steps per beat. Echoes from the last steps start past the end of the song
            // and rely on the looped buffer.
            AddTone(out, at + step * 3, tone);
        }
    }
}

}  // namespace

kv::AudioClipPtr RenderSong(const Song& s) {
    // These checks protect the remainders in ChordAt and BassAt, the division by the tempo and the
    // buffer length. Callers get nullptr instead of a clip.
    if (s.chords.empty() || s.bass.empty() || s.bars <= 0 || s.bpm <= 0.0) return nullptr;
    // Rounded, because truncating a product that lands just under a whole number would shorten the
    // loop by a frame.
    const auto frames = static_cast<int64_t>(std::llround(s.seconds() * kRate));
    SynthBuffer room(2, kRate, frames, true);  // pads and arpeggio go through the room
    RenderPads(room, s);
    RenderArp(room, s);
    // Must run after both parts are in the room buffer and before the sum, or the bass and drums
    // would get the echo too.
    kv::synth::Reverb::Apply(room, {.roomSize = 0.8f, .damping = 0.5f, .wet = 0.9f, .width = 1.0f});
    SynthBuffer mix(2, kRate, frames, true);
    RenderBass(mix, s);
    RenderDrums(mix, s);
    // Adding index by index works because both buffers have the same channel count and frame
    // count.
    for (size_t i = 0; i < mix.data().size(); ++i) mix.data()[i] += room.data()[i];
    // Clipping comes first so that Normalize has the last word on the peak level.
    mix.SoftClip(1.1f);
    mix.Normalize(0.85f);
    return mix.ToClip(s.name);
}

// One chord and one bass root for each of the 16 bars, so edit both lists together. The arpeggio
// enters at bar 8, halfway through, 16 s in.
Song SunsetCruise() {
    Song s;
    s.name = "SunsetCruise";
    s.bpm = 120.0;  // 16 bars = 32 s
    // Am7 Fmaj7 C G | Am7 Fmaj7 C G | Fmaj7 G Em7 Am7 | Fmaj7 G C G
    const std::vector<int> am7{57, 60, 64, 67}, fmaj7{53, 57, 60, 64}, c{55, 60, 64, 67}, g{55, 59, 62, 67},
        em7{55, 59, 62, 64};
    s.chords = {am7, fmaj7, c, g, am7, fmaj7, c, g, fmaj7, g, em7, am7, fmaj7, g, c, g};
    s.bass = {45, 41, 48, 43, 45, 41, 48, 43, 41, 43, 40, 45, 41, 43, 48, 43};
    s.groove = Groove::Backbeat;
    s.arpFromBar = 8;
    s.arpStepsPerBeat = 2;
    s.seed = 3;
    return s;
}

// The arpeggio enters at bar 4, 7.5 s in, and runs in sixteenths, so its eight-step figure plays
// twice per bar.
Song NightCircuit() {
    Song s;
    s.name = "NightCircuit";
    s.bpm = 128.0;  // 16 bars = 30 s
    // Bm7 Gmaj7 D A, three times, then Gmaj7 A F#m Bm7
    const std::vector<int> bm7{57, 59, 62, 66}, gmaj7{55, 59, 62, 66}, d{57, 62, 66, 69}, a{57, 61, 64, 69},
        fsm{57, 61, 66, 69};
    s.chords = {bm7, gmaj7, d, a, bm7, gmaj7, d, a, bm7, gmaj7, d, a, gmaj7, a, fsm, bm7};
    s.bass = {47, 43, 50, 45, 47, 43, 50, 45, 47, 43, 50, 45, 43, 45, 42, 47};
    s.groove = Groove::FourOnFloor;
    s.arpFromBar = 4;
    s.arpStepsPerBeat = 4;
    s.seed = 5;
    return s;
}

}  // namespace content::audio

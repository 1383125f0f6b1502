/*
 * Synthesises short one-shot sound effects in code and returns them as audio clips. Each public
 * function allocates a buffer with Make, mixes tones, bells and noise bursts into it at given
 * start times, and passes it to Finish, which adds optional reverb, fades the edges and sets the
 * level. No state is shared between the functions, so they can be called in any order. Pitches are
 * mostly MIDI note numbers, where 12 steps make an octave and 7 a fifth.
 */
#include "content/audio/EffectSounds.h"

#include <string>

#include "content/audio/SoundParts.h"
#include "platform/audio/SynthOsc.h"
#include "platform/audio/SynthReverb.h"

namespace content::audio {

using kv::synth::MidiToHz;
using kv::synth::SynthBuffer;

namespace {

// The length is fixed here and rounded down to whole samples, so it has to cover the last layer's
// start, its held time and its release.
SynthBuffer Make(double seconds) {
    return SynthBuffer(1, kRate, static_cast<int64_t>(seconds * kRate), false);
}

// Works on the caller's buffer in place. Reverb comes before the fade so that its tail is faded
// too, and normalizing comes last so that peak is the level of the finished sound. The amplitudes
// in the callers therefore set the balance between layers, not the final loudness. A room of 0
// skips the reverb.
kv::AudioClipPtr Finish(SynthBuffer& buffer, const std::string& name, float peak, float room = 0.0f) {
    if (room > 0.0f) kv::synth::Reverb::Apply(buffer, {.roomSize = 0.5f, .damping = 0.5f, .wet = room});
    buffer.FadeEdges(0.001, 0.03);
    buffer.Normalize(peak);
    return buffer.ToClip(name);
}

}  // namespace

kv::AudioClipPtr MakeCountdownTick() {
    SynthBuffer b = Make(0.35);
    AddTone(b, 0.0,
            {.hz = MidiToHz(81),
             .seconds = 0.09,
             .amplitude = 0.6f,
             .attack = 0.003f,
             .decay = 0.08f,
             .sustain = 0.4f,
             .release = 0.2f,
             .wave = Wave::Triangle,
             .cutoff = 3500.0f});
    // An octave above the main tone and at a quarter of its amplitude, this adds a brighter edge
    // to the start.
    AddTone(b, 0.0,
            {.hz = MidiToHz(93), .seconds = 0.05, .amplitude = 0.15f, .attack = 0.002f, .release = 0.12f});
    return Finish(b, "Countdown", 0.7f);
}

kv::AudioClipPtr MakeRaceStart() {
    SynthBuffer b = Make(1.1);
    // The tick an octave up, held and widened into a bright major chord.
    for (int note : {88, 92, 95}) {
        // Steps of 4 and 3 semitones from 88 make the major triad. Three equal layers start
        // together, and 0.45 s held plus 0.45 s release leaves 0.2 s of the buffer for the room.
        AddTone(b, 0.0,
                {.hz = MidiToHz(note),
                 .seconds = 0.45,
                 .amplitude = 0.35f,
                 .attack = 0.004f,
                 .decay = 0.25f,
                 .sustain = 0.5f,
                 .release = 0.45f,
                 .wave = Wave::Triangle,
                 .cutoff = 5000.0f});
    }
    // Note 100 is the chord's root, 88, an octave up.
    AddBell(b, 0.0, MidiToHz(100), 0.2f, 0.25);
    return Finish(b, "RaceStart", 0.8f, 0.25f);
}

kv::AudioClipPtr MakeCheckpoint() {
    SynthBuffer b = Make(0.8);
    AddBell(b, 0.0, MidiToHz(88), 0.6f, 0.18);
    // A fifth above the first bell and slightly louder, so the pair rises.
    AddBell(b, 0.09, MidiToHz(95), 0.7f, 0.25);
    return Finish(b, "Checkpoint", 0.75f, 0.2f);
}

kv::AudioClipPtr MakeSpeedTrap() {
    SynthBuffer b = Make(0.9);
    // A rising rush past the camera, its shutter, then a chime.
    AddNoise(b, 0.0,
             {.seconds = 0.22,
              .amplitude = 0.35f,
              .attack = 0.12f,
              .decay = 0.05f,
              .lowHz = 400.0f,
              .highHz = 900.0f,
              .highHzEnd = 6000.0f,
              .seed = 61u});
    // Starts 0.02 s before the rush ends, so the two overlap without a gap. The different seed
    // keeps this burst from repeating the rush's noise.
    AddNoise(b, 0.2,
             {.seconds = 0.03,
              .amplitude = 0.4f,
              .attack = 0.0005f,
              .decay = 0.004f,
              .lowHz = 2000.0f,
              .seed = 62u});
    AddBell(b, 0.21, MidiToHz(91), 0.6f, 0.22);
    AddBell(b, 0.21, MidiToHz(98), 0.25f, 0.18);
    return Finish(b, "SpeedTrap", 0.75f, 0.15f);
}

kv::AudioClipPtr MakeButton() {
    SynthBuffer b = Make(0.12);
    AddTone(b, 0.0,
            {.hz = 1250.0,
             .seconds = 0.012,
             .amplitude = 0.6f,
             .attack = 0.001f,
             .decay = 0.02f,
             .sustain = 0.3f,
             .release = 0.05f,
             .glideTo = 950.0f});
    // A very short hiss above 3000 Hz, well over the tone's 1250 to 950 Hz glide, gives the click
    // its edge.
    AddNoise(b, 0.0,
             {.seconds = 0.01,
              .amplitude = 0.12f,
              .attack = 0.0003f,
              .decay = 0.002f,
              .lowHz = 3000.0f,
              .seed = 71u});
    return Finish(b, "Button", 0.6f);
}

kv::AudioClipPtr MakeMainButton() {
    SynthBuffer b = Make(0.4);
    AddTone(b, 0.0,
            {.hz = MidiToHz(76),
             .seconds = 0.06,
             .amplitude = 0.5f,
             .attack = 0.003f,
             .decay = 0.05f,
             .sustain = 0.5f,
             .release = 0.08f,
             .wave = Wave::Triangle,
             .cutoff = 4000.0f});
    // Enters as the first note's held time ends at 0.06 s, so that note's release blends into this
    // one, a fifth higher.
    AddTone(b, 0.06,
            {.hz = MidiToHz(83),
             .seconds = 0.08,
             .amplitude = 0.55f,
             .attack = 0.003f,
             .decay = 0.08f,
             .sustain = 0.45f,
             .release = 0.16f,
             .wave = Wave::Triangle,
             .cutoff = 4500.0f});
    return Finish(b, "mainButton", 0.7f, 0.12f);
}

kv::AudioClipPtr MakeWinSound() {
    SynthBuffer b = Make(2.0);
    // C major arpeggio up to a held chord.
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        // The last note starts at 3 * 0.12 = 0.36 s and is held for 0.7 s. The layers after the
        // loop repeat 0.36 as a literal, so a new step length must be changed there as well.
        const bool last = i == 3;
        const double at = i * 0.12;
        AddTone(b, at,
                {.hz = MidiToHz(notes[i]),
                 .seconds = last ? 0.7 : 0.1,
                 .amplitude = 0.45f,
                 .attack = 0.005f,
                 .decay = 0.15f,
                 .sustain = 0.6f,
                 .release = last ? 0.6f : 0.12f,
                 .wave = Wave::Square,
                 .cutoff = 3000.0f,
                 .vibrato = last ? 0.08f : 0.0f});
        // Doubles the melody an octave lower.
        AddTone(b, at,
                {.hz = MidiToHz(notes[i] - 12),
                 .seconds = last ? 0.7 : 0.1,
                 .amplitude = 0.3f,
                 .release = last ? 0.6f : 0.12f,
                 .wave = Wave::Triangle});
    }
    // This note and the next, 76 and 79, fill in the chord between the held 84 and its lower
    // octave, 72.
    AddTone(
        b, 0.36,
        {.hz = MidiToHz(76), .seconds = 0.7, .amplitude = 0.25f, .release = 0.6f, .wave = Wave::Triangle});
    AddTone(
        b, 0.36,
        {.hz = MidiToHz(79), .seconds = 0.7, .amplitude = 0.25f, .release = 0.6f, .wave = Wave::Triangle});
    AddBell(b, 0.36, MidiToHz(96), 0.15f, 0.3);
    return Finish(b, "winSound", 0.8f, 0.25f);
}

kv::AudioClipPtr MakeFailSound() {
    SynthBuffer b = Make(2.0);
    // Four falling steps, the last one wobbling out: a soft "wah wah".
    const int notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        // Held time plus release, 0.24 + 0.08, equals the step of 0.32 s, so each note is over as
        // the next begins. The last one is longer and slides a further semitone, from 64 to 63.
        AddTone(b, i * 0.32,
                {.hz = MidiToHz(notes[i]),
                 .seconds = last ? 0.7 : 0.24,
                 .amplitude = 0.5f,
                 .attack = 0.02f,
                 .decay = 0.2f,
                 .sustain = 0.7f,
                 .release = last ? 0.35f : 0.08f,
                 .wave = Wave::Saw,
                 .cutoff = 1400.0f,
                 .glideTo = last ? static_cast<float>(MidiToHz(63)) : 0.0f,
                 .vibrato = last ? 0.35f : 0.0f});
    }
    return Finish(b, "failsound", 0.7f, 0.15f);
}

kv::AudioClipPtr MakeSelectionSound() {
    SynthBuffer b = Make(1.2);
    const int notes[] = {84, 88, 91, 95, 98};
    // Bells start 55 ms apart, the last at 0.22 s, so they ring together as one stacked chord of
    // alternating major and minor thirds.
    for (int i = 0; i < 5; ++i) AddBell(b, i * 0.055, MidiToHz(notes[i]), 0.45f, 0.22, 0.0f);
    return Finish(b, "SelectionSound", 0.7f, 0.3f);
}

}  // namespace content::audio

#pragma once
// Building blocks shared by the generated sounds: struck bells, soft tones, noise bursts and drum
// hits, each added into a buffer at a time in seconds.
#include <cstdint>

#include "platform/audio/SynthBuffer.h"

namespace content::audio {

constexpr int kRate = 44100;  // Hz, every generated clip

enum class Wave { Sine, Triangle, Square, Saw };

struct Tone {
    double hz = 440.0;
    double seconds = 0.2;  // how long the note is held
    float amplitude = 0.5f;
    float pan = 0.0f;
    float attack = 0.005f, decay = 0.1f, sustain = 0.6f, release = 0.1f;  // seconds, level
    Wave wave = Wave::Sine;
    float cutoff = 0.0f;   // Hz, low-pass on the note; 0 for none
    float glideTo = 0.0f;  // Hz reached by the end of the note (0: no glide)
    float vibrato = 0.0f;  // depth in semitones at 5.5 Hz
};

void AddTone(kv::synth::SynthBuffer& buffer, double at, const Tone& tone);

// A struck bell: a sine with a few inharmonic partials that die away faster than the fundamental.
void AddBell(kv::synth::SynthBuffer& buffer, double at, double hz, float amplitude, double decay,
             float pan = 0.0f);

struct NoiseBurst {
    double seconds = 0.2;
    float amplitude = 0.3f;
    float attack = 0.002f, decay = 0.05f;  // seconds
    float lowHz = 0.0f;                    // band: high-pass corner, 0 for none
    float highHz = 0.0f;                   // band: low-pass corner (sweeps to highHzEnd), 0 for none
    float highHzEnd = 0.0f;
    float pan = 0.0f;
    uint32_t seed = 1;
};

void AddNoise(kv::synth::SynthBuffer& buffer, double at, const NoiseBurst& burst);

// A kick: a sine falling from fromHz to toHz with a short click on top.
void AddKick(kv::synth::SynthBuffer& buffer, double at, float amplitude, double fromHz = 150.0,
             double toHz = 48.0, double decay = 0.28);
void AddSnare(kv::synth::SynthBuffer& buffer, double at, float amplitude, uint32_t seed);
void AddHat(kv::synth::SynthBuffer& buffer, double at, float amplitude, double decay, float pan,
            uint32_t seed);
void AddClap(kv::synth::SynthBuffer& buffer, double at, float amplitude, uint32_t seed);

}  // namespace content::audio

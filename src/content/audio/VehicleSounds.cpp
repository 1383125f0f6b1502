/*
 * Makes the bike's sounds and maps revs to playback pitch. The engine loop is a train of short
 * exhaust pulses, the nitro loop is filtered noise, and the crashes are layers of thud, ringing
 * metal and debris. The loops are built so their end meets their start, while the crashes are
 * plain one-shots. Each maker finishes its clip by normalizing it, and fixed noise seeds make
 * every run produce the same clips.
 */
#include "content/audio/VehicleSounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/audio/SoundParts.h"
#include "platform/audio/SynthEnvelope.h"
#include "platform/audio/SynthFilter.h"
#include "platform/audio/SynthNoise.h"
#include "platform/audio/SynthOsc.h"

namespace content::audio {

using kv::synth::kTwoPi;
using kv::synth::Noise;
using kv::synth::Percussive;
using kv::synth::Svf;
using kv::synth::SynthBuffer;

// Takes revs as a fraction: 0 plays the clip as recorded, 0.5 at 1.5 times and 1 an octave up.
// Values outside 0 to 1 are held at the ends.
float EnginePitch(float revs) {
    return 1.0f + std::clamp(revs, 0.0f, 1.0f);
}

// Relative to the speed the clip was made for: 7200 rpm on a 3600 rpm clip gives 2. The result
// stops at two octaves either way, so below 900 or above 14400 rpm the pitch no longer changes.
float EnginePitchForRpm(float rpm) {
    return std::clamp(rpm / kEngineClipRpm, 0.25f, 4.0f);
}

namespace {

// One exhaust pulse: a resonant pop over a low thump, with a puff of noise.
void AddPulse(SynthBuffer& buffer, int64_t start, float amplitude, Noise& noise) {
    const double rate = buffer.sampleRate();
    // 45 ms is longer than the gap between firings, so neighbouring pulses overlap and add up.
    const int64_t count = static_cast<int64_t>(0.045 * rate);
    Svf puff;
    puff.Set(900.0f, 0.8f, static_cast<float>(rate));
    for (int64_t i = 0; i < count; ++i) {
        const double t = i / rate;
        // The low thump carries the rumble; the pop and the rasp above it keep the engine audible on
        // small speakers.
        const float pop = static_cast<float>(std::sin(kTwoPi * 230.0 * t)) * Percussive(t, 0.0008, 0.0045);
        const float rasp = static_cast<float>(std::sin(kTwoPi * 640.0 * t)) * Percussive(t, 0.0005, 0.002);
        const float thump = static_cast<float>(std::sin(kTwoPi * 70.0 * t)) * Percussive(t, 0.0015, 0.010);
        // The noise source belongs to the caller and runs on from pulse to pulse, so each puff
        // differs.
        const float air = puff.Low(noise.White()) * Percussive(t, 0.001, 0.008);
        buffer.Add(start + i, amplitude * (0.8f * pop + 0.35f * rasp + 0.6f * thump + 1.0f * air));
    }
}

}  // namespace

kv::AudioClipPtr MakeEngineLoop() {
    // 1 s holds a whole number of cycles (two revolutions each): 30 at 3600 rpm.
    constexpr int kCycles = static_cast<int>(kEngineClipRpm / 120.0f);
    SynthBuffer buffer(1, kRate, static_cast<int64_t>(kRate * kEngineLoopSeconds), true);
    // 30 cycles in 1 s last 33.3 ms each. The second pulse comes 12.5 ms after the first (270 of
    // 720 degrees), leaving 20.8 ms to the next cycle. That limp is the twin's beat.
    const double cycle = kEngineLoopSeconds / kCycles;
    // Separate sources keep the timing independent of the pulses: changing a pulse's length would
    // not shift the jitter.
    Noise jitter(11u), air(12u);
    for (int c = 0; c < kCycles; ++c) {
        // Uneven firing (a 270-degree twin) and a little variation per stroke keep it alive.
        for (double fraction : {0.0, 0.375}) {
            const double at = (c + fraction) * cycle + jitter.White() * 0.0003;
            const float amplitude = 0.8f + 0.12f * jitter.White();
            AddPulse(buffer, buffer.FrameAt(at), amplitude, air);
        }
    }
    // The filters run before the clipping, so the harmonics it adds stay in and give the tone some
    // bite. Normalizing last sets the final peak.
    buffer.Lowpass(2400.0f);
    buffer.Highpass(35.0f);
    buffer.SoftClip(1.6f);
    buffer.Normalize(0.8f);
    return buffer.ToClip("Engine");
}

kv::AudioClipPtr MakeNitroLoop() {
    constexpr double kSeconds = 2.0;
    const auto frames = static_cast<int64_t>(kSeconds * kRate);
    // The noise repeats with the loop, and so does the slow sweep of the jet's band.
    std::vector<float> white(static_cast<size_t>(frames));
    // Both noises are drawn up front and read by frame number, so a given frame gets the same
    // noise whenever it is rendered.
    Noise source(21u);
    for (float& v : white) v = source.White();
    Noise pinkSource(22u);
    std::vector<float> pinkInput(static_cast<size_t>(frames));
    for (float& v : pinkInput) v = pinkSource.White();
    Svf jet, rumble, hiss;
    rumble.Set(220.0f, 0.7f, kRate);
    hiss.Set(5200.0f, 0.7f, kRate);
    // This state and the three filters carry over from one call to the next, so the callback
    // depends on frames arriving in order.
    float pinkState = 0.0f;
    SynthBuffer buffer = SynthBuffer::RenderLoop(kRate, frames, [&](int64_t f) {
        const double phase = static_cast<double>(f) / frames;
        // One full sine per loop moves the band between 1200 and 2200 Hz and brings it back to its
        // starting point.
        const float centre = 1700.0f + 500.0f * static_cast<float>(std::sin(kTwoPi * phase));
        if (f % 32 == 0) jet.Set(centre, 1.1f, kRate);
        const float w = white[static_cast<size_t>(f)];
        // A leaky sum that favours low frequencies: a steady input would build up to 0.15 / 0.015
        // = 10 times its value.
        pinkState = 0.985f * pinkState + 0.15f * pinkInput[static_cast<size_t>(f)];
        // Two whole swells per loop, between 0.7 and 1.0. A fractional count would make the level
        // jump at the loop point.
        const float swell = 0.85f + 0.15f * static_cast<float>(std::sin(kTwoPi * 2.0 * phase + 1.0));
        return swell * (0.9f * jet.Band(w) + 0.8f * rumble.Low(pinkState) + 0.12f * hiss.High(w));
    });
    buffer.Normalize(0.7f);
    return buffer.ToClip("Nitro");
}

namespace {

// Frequencies are absolute here, not ratios to a fundamental, so struck metal need not follow a
// harmonic series.
struct Partial {
    double hz;
    float level;
    double decay;  // seconds
};

void AddMetal(SynthBuffer& buffer, double at, const std::vector<Partial>& partials, float amplitude) {
    for (const Partial& p : partials) {
        kv::synth::Osc osc(p.hz * 0.001);
        const int64_t start = buffer.FrameAt(at);
        // Stops at the end of the clip, since these buffers do not loop: a 0.35 s decay asks for
        // 2.1 s, but a 1.4 s clip has less. A start past the end gives a negative count and adds
        // nothing.
        const int64_t count =
            std::min<int64_t>(buffer.frames() - start, static_cast<int64_t>(p.decay * 6 * kRate));
        for (int64_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kRate;
            // A 7 Hz wobble between 0.75 and 1.25 that starts at 1, so the strike itself keeps its
            // level.
            const float beat = 1.0f - 0.25f * static_cast<float>(std::sin(kTwoPi * 7.0 * t));
            buffer.Add(start + i,
                       osc.Sine(p.hz, kRate) * Percussive(t, 0.001, p.decay) * p.level * amplitude * beat);
        }
    }
}

// A short low kick gives the weight, and noise closing from 3000 to 500 Hz gives the crunch.
void AddThud(SynthBuffer& buffer, double at, float amplitude, uint32_t seed) {
    AddKick(buffer, at, amplitude * 0.6f, 130.0, 45.0, 0.1);
    AddNoise(buffer, at,
             {.seconds = 0.4,
              .amplitude = amplitude * 1.2f,
              .attack = 0.001f,
              .decay = 0.05f,
              .lowHz = 120.0f,
              .highHz = 3000.0f,
              .highHzEnd = 500.0f,
              .seed = seed});
}

}  // namespace

kv::AudioClipPtr MakeCrashSound(int variant) {
    // Out-of-range variants use the nearest one, which also keeps the name lookup at the end in
    // bounds.
    variant = std::clamp(variant, 0, 2);
    // The sliding variant needs longer: its noise starts at 0.05 s and lasts 1.1 s, more than the
    // other clips hold.
    const double seconds = variant == 1 ? 1.4 : 1.1;
    SynthBuffer buffer(1, kRate, static_cast<int64_t>(seconds * kRate), false);
    if (variant == 0) {
        AddThud(buffer, 0.0, 0.9f, 31u);
        AddMetal(buffer, 0.003, {{410.0, 0.3f, 0.12}, {1130.0, 0.18f, 0.08}, {1870.0, 0.1f, 0.05}}, 1.0f);
        AddNoise(buffer, 0.02,
                 {.seconds = 0.5,
                  .amplitude = 0.35f,
                  .attack = 0.01f,
                  .decay = 0.12f,
                  .lowHz = 300.0f,
                  .highHz = 2500.0f,
                  .seed = 32u});
    } else if (variant == 1) {
        AddThud(buffer, 0.0, 0.6f, 41u);
        AddMetal(buffer, 0.002,
                 {{523.0, 0.3f, 0.35}, {1387.0, 0.2f, 0.25}, {2219.0, 0.12f, 0.18}, {3517.0, 0.05f, 0.1}},
                 1.0f);
        // The bike sliding on: a band of noise that closes as it slows.
        AddNoise(buffer, 0.05,
                 {.seconds = 1.1,
                  .amplitude = 0.2f,
                  .attack = 0.05f,
                  .decay = 0.35f,
                  .lowHz = 800.0f,
                  .highHz = 4000.0f,
                  .highHzEnd = 1200.0f,
                  .seed = 42u});
    } else {
        Noise scatter(51u);
        for (int k = 0; k < 5; ++k) {
            // The first hit is exactly at 0; later ones are centred on 0.11, 0.18, 0.25 and 0.32
            // s, with a small random shift to avoid a regular beat.
            const double at = k == 0 ? 0.0 : 0.04 + 0.07 * k + 0.02 * scatter.White();
            // Later hits weaken as 0.45, 0.225, 0.15 and 0.1125. The first is set apart, which
            // also avoids dividing by zero.
            const float amplitude = k == 0 ? 0.9f : 0.45f / k;
            AddThud(buffer, at, amplitude, 52u + static_cast<uint32_t>(k));
            // Each hit rings higher than the one before: the lower partial climbs from 700 to 1460
            // Hz, as if smaller parts were striking.
            AddMetal(buffer, at + 0.002,
                     {{700.0 + 190.0 * k, 0.25f, 0.05}, {1900.0 + 260.0 * k, 0.12f, 0.03}}, amplitude);
            // Debris rattling off after each hit.
            AddNoise(buffer, at + 0.01,
                     {.seconds = 0.15,
                      .amplitude = amplitude * 0.3f,
                      .attack = 0.002f,
                      .decay = 0.03f,
                      .lowHz = 1200.0f,
                      .highHz = 5000.0f,
                      .seed = 60u + static_cast<uint32_t>(k)});
        }
    }
    buffer.Lowpass(6000.0f);
    // No fade-in, which would blunt the impact; the 50 ms fade-out keeps sounds still ringing at
    // the end from stopping with a click.
    buffer.FadeEdges(0.0, 0.05);
    buffer.SoftClip(1.2f);
    buffer.Normalize(0.85f);
    static const char* const kNames[] = {"Crash1", "Crash2", "Crash3"};
    return buffer.ToClip(kNames[variant]);
}

}  // namespace content::audio

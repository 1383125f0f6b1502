/*
 * Mixes single voices into a caller's buffer. Each voice turns its time into a start frame, then
 * computes waveform times envelope sample by sample and adds it to what is already there. Snare,
 * hat and clap are recipes built on AddTone and AddNoise, while kick and bell run loops of their
 * own. Oscillators, filters and noise are local to each call, so a voice depends only on its
 * arguments and the buffer's sample rate. Levels simply add up; limiting the sum is left to the
 * caller.
 */
#include "content/audio/SoundParts.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SynthEnvelope.h"
#include "platform/audio/SynthFilter.h"
#include "platform/audio/SynthNoise.h"
#include "platform/audio/SynthOsc.h"

namespace content::audio {

using kv::synth::Adsr;
using kv::synth::Noise;
using kv::synth::Osc;
using kv::synth::Percussive;
using kv::synth::Svf;
using kv::synth::SynthBuffer;

namespace {

// Square and saw carry far more harmonics than sine or triangle and sound louder at the same peak,
// so they are scaled to 0.6.
float Sample(Osc& osc, Wave wave, double hz, double rate) {
    switch (wave) {
        case Wave::Sine:
            return osc.Sine(hz, rate);
        case Wave::Triangle:
            return osc.Triangle(hz, rate);
        case Wave::Square:
            return osc.Square(hz, rate) * 0.6f;
        case Wave::Saw:
            return osc.Saw(hz, rate) * 0.6f;
    }
    return 0.0f;
}

}  // namespace

void AddTone(SynthBuffer& buffer, double at, const Tone& tone) {
    const double rate = buffer.sampleRate();
    const Adsr env{tone.attack, tone.decay, tone.sustain, tone.release};
    const int64_t start = buffer.FrameAt(at);
    const int64_t count = static_cast<int64_t>(env.Length(tone.seconds) * rate);
    Osc osc;
    Svf filter;
    // A Q of 0.707 gives a flat passband without a resonant peak. The filter is set only for a
    // positive cutoff, and the sample loop tests the same condition before using it.
    if (tone.cutoff > 0.0f) filter.Set(tone.cutoff, 0.707f, static_cast<float>(rate));
    // The envelope and pitch bends move at a control rate of 16 samples, levels in between interpolated.
    constexpr int64_t kBlock = 16;
    float level = env.Level(0.0, tone.seconds);
    double hz;
    for (int64_t block = 0; block < count; block += kBlock) {
        const double t = block / rate;
        // The level at the end of this block, which the samples ramp towards. Using one level for
        // the whole block would make audible steps in fast attacks.
        const float next = env.Level((block + kBlock) / rate, tone.seconds);
        hz = tone.hz;
        // The glide is geometric, so it covers equal musical intervals in equal times: 190 to 160
        // Hz over 0.02 s passes about 174 Hz at 0.01 s. The cap holds the target pitch through the
        // release. Both seconds and hz must be above zero here.
        if (tone.glideTo > 0.0f) hz *= std::pow(tone.glideTo / tone.hz, std::min(1.0, t / tone.seconds));
        // Applied on top of the glide. A depth of 1 swings the pitch a semitone either way, a
        // factor of about 1.059.
        if (tone.vibrato > 0.0f)
            hz *= std::pow(2.0, tone.vibrato / 12.0 * std::sin(kv::synth::kTwoPi * 5.5 * t));
        const int64_t end = std::min(count, block + kBlock);
        for (int64_t i = block; i < end; ++i) {
            float v = Sample(osc, tone.wave, hz, rate);
            if (tone.cutoff > 0.0f) v = filter.Low(v);
            // From level 0.2 to 0.6, the fifth sample of a block gets 0.2 + 0.4 * 4 / 16 = 0.3. A
            // short last block keeps the same slope, as the divisor stays 16.
            const float g = level + (next - level) * static_cast<float>(i - block) / kBlock;
            buffer.Add(start + i, v * g * tone.amplitude, tone.pan);
        }
        level = next;
    }
}

// All partials run for six times the decay, although the higher ones fade sooner: with a decay of
// 0.5 s, the top partial uses 0.1 s.
void AddBell(SynthBuffer& buffer, double at, double hz, float amplitude, double decay, float pan) {
    // Partials of a small bell: ratio, level, relative decay.
    struct Partial {
        double ratio;
        float level;
        double decay;
    };
    static constexpr Partial kPartials[] = {
        {1.0, 1.0f, 1.0}, {2.0, 0.35f, 0.6}, {2.76, 0.18f, 0.4}, {5.4, 0.06f, 0.2}};
    const double rate = buffer.sampleRate();
    const int64_t start = buffer.FrameAt(at);
    const int64_t count = static_cast<int64_t>(decay * 6.0 * rate);
    for (const Partial& p : kPartials) {
        // Partials near or above half the sample rate would fold back as false low tones. At 44100
        // Hz the limit is 19845 Hz, so a 4000 Hz bell loses its 5.4 partial (21600 Hz) and keeps
        // the rest.
        if (hz * p.ratio > rate * 0.45) continue;
        Osc osc;
        for (int64_t i = 0; i < count; ++i) {
            const double t = i / rate;
            const float env = Percussive(t, 0.002, decay * p.decay);
            buffer.Add(start + i, osc.Sine(hz * p.ratio, rate) * env * p.level * amplitude, pan);
        }
    }
}

void AddNoise(SynthBuffer& buffer, double at, const NoiseBurst& b) {
    const double rate = buffer.sampleRate();
    const int64_t start = buffer.FrameAt(at);
    const int64_t count = static_cast<int64_t>(b.seconds * rate);
    Noise noise(b.seed);
    // Named after what they let through: low is the low-pass set from highHz, and high is the
    // high-pass set from lowHz.
    Svf low, high;
    if (b.lowHz > 0.0f) high.Set(b.lowHz, 0.707f, static_cast<float>(rate));
    // The sweep moves the low-pass corner, so it has no effect when highHz is 0 and that filter is
    // skipped.
    const bool sweep = b.highHzEnd > 0.0f && b.highHzEnd != b.highHz;
    if (b.highHz > 0.0f) low.Set(b.highHz, 0.707f, static_cast<float>(rate));
    for (int64_t i = 0; i < count; ++i) {
        const double t = i / rate;
        float v = noise.White();
        if (sweep && i % 32 == 0) {
            // Linear over the burst: 3000 to 500 Hz in 0.4 s stands at 2375 Hz after 0.1 s.
            // Retuning every 32 samples saves recomputing the filter for each one.
            const float hz = b.highHz + (b.highHzEnd - b.highHz) * static_cast<float>(t / b.seconds);
            low.Set(hz, 0.707f, static_cast<float>(rate));
        }
        if (b.highHz > 0.0f) v = low.Low(v);
        if (b.lowHz > 0.0f) v = high.High(v);
        // Fade the last 10 ms so a long decay never ends in a step.
        const float tail = static_cast<float>(std::min(1.0, (b.seconds - t) / 0.01));
        buffer.Add(start + i, v * Percussive(t, b.attack, b.decay) * tail * b.amplitude, b.pan);
    }
}

void AddKick(SynthBuffer& buffer, double at, float amplitude, double fromHz, double toHz, double decay) {
    const double rate = buffer.sampleRate();
    const int64_t start = buffer.FrameAt(at);
    const int64_t count = static_cast<int64_t>(decay * 5.0 * rate);
    double phase = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = i / rate;
        // The pitch drop has a 35 ms time constant: with the defaults, 150 Hz falls to about 85.5
        // Hz after 35 ms and settles towards 48.
        const double hz = toHz + (fromHz - toHz) * std::exp(-t / 0.035);
        // Phase is summed in cycles because the frequency keeps changing; sin(hz * t) would bend
        // the pitch wrongly.
        phase += hz / rate;
        const float body =
            static_cast<float>(std::sin(kv::synth::kTwoPi * phase)) * Percussive(t, 0.001, decay);
        // Runs at six times the body's phase, so it starts near 900 Hz for a 150 Hz kick and falls
        // with it.
        const float click =
            static_cast<float>(std::sin(kv::synth::kTwoPi * phase * 6.0)) * Percussive(t, 0.0005, 0.004);
        buffer.Add(start + i, (body + 0.15f * click) * amplitude);
    }
}

// A short falling tone for the drum's body, under a longer noise band for the wires. With sustain
// at 0, the body does not ring on.
void AddSnare(SynthBuffer& buffer, double at, float amplitude, uint32_t seed) {
    AddTone(buffer, at,
            {.hz = 190.0,
             .seconds = 0.02,
             .amplitude = amplitude * 0.5f,
             .attack = 0.001f,
             .decay = 0.05f,
             .sustain = 0.0f,
             .release = 0.08f,
             .glideTo = 160.0f});
    AddNoise(buffer, at,
             {.seconds = 0.3,
              .amplitude = amplitude * 0.55f,
              .attack = 0.001f,
              .decay = 0.07f,
              .lowHz = 900.0f,
              .highHz = 7000.0f,
              .seed = seed});
}

// Decay also sets the length: 0.025 gives a burst of 0.15 s.
void AddHat(SynthBuffer& buffer, double at, float amplitude, double decay, float pan, uint32_t seed) {
    AddNoise(buffer, at,
             {.seconds = decay * 6.0,
              .amplitude = amplitude,
              .attack = 0.0005f,
              .decay = static_cast<float>(decay),
              .lowHz = 6500.0f,
              .highHz = 12000.0f,
              .pan = pan,
              .seed = seed});
}

void AddClap(SynthBuffer& buffer, double at, float amplitude, uint32_t seed) {
    // A few quick bursts read as hands, not as one snare.
    for (int k = 0; k < 3; ++k)
        AddNoise(buffer, at + k * 0.011,
                 {.seconds = 0.05,
                  .amplitude = amplitude * 0.6f,
                  .attack = 0.0005f,
                  .decay = 0.008f,
                  .lowHz = 1000.0f,
                  .highHz = 5000.0f,
                  .seed = seed + static_cast<uint32_t>(k)});
    // The longer tail starts 11 ms after the last of the three bursts. Its seed offset of 7 avoids
    // the offsets 0 to 2 used above, so all four use different noise.
    AddNoise(buffer, at + 0.033,
             {.seconds = 0.25,
              .amplitude = amplitude * 0.5f,
              .attack = 0.001f,
              .decay = 0.06f,
              .lowHz = 1000.0f,
              .highHz = 4500.0f,
              .seed = seed + 7u});
}

}  // namespace content::audio

/*
 * Adds a room to a SynthBuffer. Apply sends the mono mix of each frame through two Channel chains,
 * left and right, in which parallel combs are summed and then pass through the all-passes in
 * series. The result gathers in a separate wet buffer and is mixed in only after the last lap,
 * because both laps must read the dry sound.
 */
#include "platform/audio/SynthReverb.h"

#include <array>
#include <vector>

namespace kv::synth {

namespace {

class Comb {
public:
    // The length must be at least 1, since Process reads the buffer unchecked.
    explicit Comb(int length) : buffer_(static_cast<size_t>(length), 0.0f) {}
    float Process(float x, float feedback, float damp) {
        const float out = buffer_[index_];
        // Low-passes the echo before it is fed back, so each trip round the delay loses more
        // treble; damp 0 leaves it unchanged.
        store_ = out * (1.0f - damp) + store_ * damp;
        buffer_[index_] = x + store_ * feedback;
        if (++index_ == buffer_.size()) index_ = 0;
        return out;
    }

private:
    std::vector<float> buffer_;
    size_t index_ = 0;
    float store_ = 0.0f;
};

class Allpass {
public:
    explicit Allpass(int length) : buffer_(static_cast<size_t>(length), 0.0f) {}
    // An impulse of 1 comes out as -1 at once, then as 1, 0.5 and 0.25 after one, two and three
    // lengths.
    float Process(float x) {
        const float delayed = buffer_[index_];
        buffer_[index_] = x + delayed * 0.5f;
        if (++index_ == buffer_.size()) index_ = 0;
        return delayed - x;
    }

private:
    std::vector<float> buffer_;
    size_t index_ = 0;
};

// Delay lengths in samples at 44.1 kHz, scaled to the buffer's rate; the right side is offset.
constexpr std::array<int, 4> kCombs = {1116, 1277, 1422, 1557};
constexpr std::array<int, 2> kAllpasses = {556, 341};
constexpr int kSpread = 23;
constexpr float kInputGain = 0.03f;

struct Channel {
    std::vector<Comb> combs;
    std::vector<Allpass> allpasses;
    Channel(int offset, double scale) {
        // At 48 kHz the first comb is 1214 samples on the left and 1239 on the right.
        for (int n : kCombs) combs.emplace_back(static_cast<int>((n + offset) * scale));
        for (int n : kAllpasses) allpasses.emplace_back(static_cast<int>((n + offset) * scale));
    }
    float Process(float x, float feedback, float damp) {
        float sum = 0.0f;
        for (Comb& c : combs) sum += c.Process(x, feedback, damp);
        for (Allpass& a : allpasses) sum = a.Process(sum);
        return sum;
    }
};

}  // namespace

void Reverb::Apply(SynthBuffer& buffer, const Settings& s) {
    const double scale = buffer.sampleRate() / 44100.0;
    Channel left(0, scale), right(kSpread, scale);
    // A roomSize within 0..1 gives 0.7 to 0.98, below 1 so that the tail dies away.
    const float feedback = 0.7f + 0.28f * s.roomSize;
    const float damp = 0.4f * s.damping;
    const int64_t n = buffer.frames();
    const int laps = buffer.looped() ? 2 : 1;
    std::vector<float> wet(static_cast<size_t>(n) * 2);
    for (int lap = 0; lap < laps; ++lap) {
        for (int64_t f = 0; f < n; ++f) {
            const float in = (buffer.Get(f, 0) + buffer.Get(f, 1)) * 0.5f * kInputGain;
            wet[static_cast<size_t>(2 * f)] = left.Process(in, feedback, damp);
            wet[static_cast<size_t>(2 * f + 1)] = right.Process(in, feedback, damp);
        }
    }
    // Width 1 keeps each side's room to itself; width 0 gives both sides the same half-and-half
    // mix.
    const float w1 = s.wet * (0.5f + 0.5f * s.width);
    const float w2 = s.wet * (0.5f - 0.5f * s.width);
    for (int64_t f = 0; f < n; ++f) {
        const float l = wet[static_cast<size_t>(2 * f)], r = wet[static_cast<size_t>(2 * f + 1)];
        buffer.AddStereo(f, l * w1 + r * w2, r * w1 + l * w2);
    }
}

}  // namespace kv::synth

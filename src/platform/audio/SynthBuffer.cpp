/*
 * Collects generated samples, shapes them in place and hands them to an AudioClip. Samples are
 * interleaved, and frame access by Add, AddStereo, Get and At goes through Wrap, which folds an
 * outside frame back into a looped buffer and answers -1 on any other. Filtering, clipping,
 * scaling and fading overwrite the data, so their order matters: SoftClip bends louder samples
 * more, and a Normalize before it changes the tone, not just the level.
 */
#include "platform/audio/SynthBuffer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SynthFilter.h"

namespace kv::synth {

// At least one frame is kept so that Wrap never takes a remainder by zero. data_ must stay
// declared after frames_ and channels_, as its size uses their clamped values.
SynthBuffer::SynthBuffer(int channels, int sampleRate, int64_t frames, bool looped)
    : channels_(std::clamp(channels, 1, 2)),
      sampleRate_(sampleRate),
      frames_(std::max<int64_t>(frames, 1)),
      looped_(looped),
      data_(static_cast<size_t>(frames_ * channels_), 0.0f) {}

SynthBuffer SynthBuffer::RenderLoop(int sampleRate, int64_t frames,
                                    const std::function<float(int64_t)>& process) {
    SynthBuffer out(1, sampleRate, frames, true);
    for (int64_t f = 0; f < out.frames_; ++f) process(f);  // first lap: settles the state
    for (int64_t f = 0; f < out.frames_; ++f) out.data_[static_cast<size_t>(f)] = process(f);
    return out;
}

void SynthBuffer::Lowpass(float cutoffHz, float q) {
    Filter(Pass::Low, cutoffHz, q);
}
void SynthBuffer::Highpass(float cutoffHz, float q) {
    Filter(Pass::High, cutoffHz, q);
}

void SynthBuffer::Filter(Pass pass, float cutoffHz, float q) {
    for (int c = 0; c < channels_; ++c) {
        Svf svf;
        svf.Set(cutoffHz, q, static_cast<float>(sampleRate_));
        const int laps = looped_ ? 2 : 1;
        for (int lap = 0; lap < laps; ++lap) {
            // The first lap on a looped buffer leaves the samples alone and only settles svf, so
            // the second lap filters the original input and not an already filtered one.
            const bool keep = lap == laps - 1;
            for (int64_t f = 0; f < frames_; ++f) {
                float& v = data_[static_cast<size_t>(f * channels_ + c)];
                const Svf::Out o = svf.Process(v);
                if (keep) v = pass == Pass::Low ? o.low : o.high;
            }
        }
    }
}

int64_t SynthBuffer::Wrap(int64_t frame) const {
    if (frame >= 0 && frame < frames_) return frame;
    if (!looped_) return -1;
    // The remainder keeps the sign of frame: with 100 frames, 250 becomes 50, while -30 stays -30
    // and needs 100 added to give 70.
    frame %= frames_;
    return frame < 0 ? frame + frames_ : frame;
}

void SynthBuffer::Add(int64_t frame, float value, float pan) {
    if (channels_ == 1) {
        const int64_t f = Wrap(frame);
        if (f >= 0) data_[static_cast<size_t>(f)] += value;
        return;
    }
    if (pan != panCached_) {
        // Maps pan -1..1 to 0..90 degrees. Pan 0 is 45 degrees, giving 0.7071 * 1.4142 = 1 on both
        // sides, which is what the cache starts with; pan -1 gives 1.414 left and 0 right.
        const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
        // Equal power, with the centre at full level rather than -3 dB.
        panLeft_ = std::cos(angle) * 1.41421356f;
        panRight_ = std::sin(angle) * 1.41421356f;
        panCached_ = pan;
    }
    AddStereo(frame, value * panLeft_, value * panRight_);
}

void SynthBuffer::AddStereo(int64_t frame, float left, float right) {
    const int64_t f = Wrap(frame);
    if (f < 0) return;
    if (channels_ == 1) {
        data_[static_cast<size_t>(f)] += 0.5f * (left + right);
        return;
    }
    data_[static_cast<size_t>(2 * f)] += left;
    data_[static_cast<size_t>(2 * f + 1)] += right;
}

float SynthBuffer::Get(int64_t frame, int channel) const {
    const int64_t f = Wrap(frame);
    if (f < 0) return 0.0f;
    return data_[static_cast<size_t>(f * channels_ + std::min(channel, channels_ - 1))];
}

float& SynthBuffer::At(int64_t frame, int channel) {
    // A reference needs a real sample, so Wrap's -1 becomes frame 0, even for a frame past the
    // end. Check the range before writing to a buffer that is not looped.
    const int64_t f = std::clamp<int64_t>(Wrap(frame), 0, frames_ - 1);
    return data_[static_cast<size_t>(f * channels_ + std::min(channel, channels_ - 1))];
}

float SynthBuffer::Peak() const {
    float peak = 0.0f;
    for (float v : data_) peak = std::max(peak, std::fabs(v));
    return peak;
}

void SynthBuffer::Normalize(float peak) {
    const float current = Peak();
    if (current > 1e-9f) Scale(peak / current);
}

void SynthBuffer::Scale(float gain) {
    for (float& v : data_) v *= gain;
}

void SynthBuffer::SoftClip(float drive) {
    // A drive of 0 would divide by tanh(0) = 0 below.
    if (drive <= 0.0f) return;
    const float norm = 1.0f / std::tanh(drive);
    for (float& v : data_) v = std::tanh(drive * v) * norm;
}

void SynthBuffer::FadeEdges(double fadeInSeconds, double fadeOutSeconds) {
    const int64_t in = std::min(frames_, FrameAt(fadeInSeconds));
    const int64_t out = std::min(frames_, FrameAt(fadeOutSeconds));
    for (int64_t f = 0; f < frames_; ++f) {
        float g = 1.0f;
        if (f < in) g = static_cast<float>(f) / in;
        // The lower gain wins where the fades overlap. With 10 frames and a 4-frame fade-out,
        // frames 6 to 9 get 0.75, 0.5, 0.25 and 0. A zero-length fade matches no frame, so nothing
        // is divided by zero.
        if (f >= frames_ - out) g = std::min(g, static_cast<float>(frames_ - 1 - f) / out);
        for (int c = 0; c < channels_; ++c) data_[static_cast<size_t>(f * channels_ + c)] *= g;
    }
}

AudioClipPtr SynthBuffer::ToClip(const std::string& name) const {
    return AudioClip::Create(name, channels_, sampleRate_, data_);
}

}  // namespace kv::synth

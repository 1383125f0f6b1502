#pragma once
// A mix buffer for generated sounds (mono or stereo floats at one rate). Looping buffers wrap what
// is written past their end back to the start, so a note's tail that crosses the loop point
// sounds at the beginning and the loop is seamless by construction.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace kv::synth {

class SynthBuffer {
public:
    SynthBuffer(int channels, int sampleRate, int64_t frames, bool looped);

    // A seamless mono loop from a process with state (filters, noise shaping): the process runs two
    // laps and the second is kept, so its state at the loop point is what the loop itself leaves.
    // The process gets the frame within the loop; everything it varies must repeat with it.
    static SynthBuffer RenderLoop(int sampleRate, int64_t frames,
                                  const std::function<float(int64_t)>& process);

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frames() const { return frames_; }
    bool looped() const { return looped_; }
    double seconds() const { return static_cast<double>(frames_) / sampleRate_; }
    int64_t FrameAt(double seconds) const { return static_cast<int64_t>(seconds * sampleRate_ + 0.5); }

    // Adds one sample to a frame; pan -1 (left) .. 1 (right), equal power. A mono buffer ignores pan.
    void Add(int64_t frame, float value, float pan = 0.0f);
    void AddStereo(int64_t frame, float left, float right);
    float Get(int64_t frame, int channel) const;
    float& At(int64_t frame, int channel);
    std::vector<float>& data() { return data_; }
    const std::vector<float>& data() const { return data_; }

    float Peak() const;
    // Scales so the largest magnitude is peak (a silent buffer stays silent).
    void Normalize(float peak);
    void Scale(float gain);
    // Gentle saturation: tanh(drive x) / tanh(drive), keeps full scale at full scale.
    void SoftClip(float drive);
    // Filters every channel in place (two laps on a looping buffer, as RenderLoop).
    void Lowpass(float cutoffHz, float q = 0.707f);
    void Highpass(float cutoffHz, float q = 0.707f);
    // Short fades against clicks at the ends of a one-shot sound.
    void FadeEdges(double fadeInSeconds, double fadeOutSeconds);

    AudioClipPtr ToClip(const std::string& name) const;

private:
    enum class Pass { Low, High };
    void Filter(Pass pass, float cutoffHz, float q);
    int64_t Wrap(int64_t frame) const;

    int channels_;
    int sampleRate_;
    int64_t frames_;
    bool looped_;
    std::vector<float> data_;
    // Notes add sample by sample at one pan: its gains are worked out once.
    float panCached_ = 0.0f, panLeft_ = 1.0f, panRight_ = 1.0f;
};

}  // namespace kv::synth

/*
 * Builds clips from decoded samples and converts them for the device. Both Create overloads go
 * through Make, which lets Check reject bad input before a clip exists, so a clip that was handed
 * out has one or two channels and at least one whole frame. The samples stay in the type they came
 * in; GetData and MonoData return converted copies.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <type_traits>

#include "platform/core/Log.h"

namespace kv {

namespace {
// Starts at 1, so the default id 0 belongs to no finished clip. Atomic, so clips made on different
// threads still get different ids.
std::atomic<uint64_t> nextClipId{1};
// -32768 becomes exactly -1.0, and 32767 becomes just under 1.0.
constexpr float kInt16Scale = 1.0f / 32768.0f;
}  // namespace

bool AudioClip::Check(const std::string& name, int channels, int frequency, size_t count) {
    std::string problem;
    if (channels < 1 || channels > 2) {
        problem = "it has " + std::to_string(channels) + " channels (1 or 2 are playable)";
    } else if (frequency < 1000 || frequency > 192000) {
        problem = "its rate " + std::to_string(frequency) + " Hz is out of range";
    } else if (count < static_cast<size_t>(channels)) {
        problem = "it holds no samples";
    }
    if (problem.empty()) return true;
    Log::Error("Audio clip \"" + name + "\" is not usable: " + problem);
    return false;
}

template <class Sample>
AudioClipPtr AudioClip::Make(std::string name, int channels, int frequency, std::vector<Sample> interleaved) {
    if (!Check(name, channels, frequency, interleaved.size())) return nullptr;
    AudioClipPtr clip(new AudioClip());
    // Seven stereo values are cut to six, giving three frames. Check has already ruled out zero
    // channels.
    interleaved.resize(interleaved.size() - interleaved.size() % static_cast<size_t>(channels));
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->frames_ = static_cast<int>(interleaved.size() / static_cast<size_t>(channels));
    clip->id_ = nextClipId++;
    if constexpr (std::is_same_v<Sample, float>) {
        clip->type_ = SampleType::Float32;
        clip->floats_ = std::move(interleaved);
    } else {
        clip->type_ = SampleType::Int16;
        clip->ints_ = std::move(interleaved);
    }
    return clip;
}

AudioClipPtr AudioClip::Create(std::string name, int channels, int frequency,
                               std::vector<float> interleaved) {
    return Make(std::move(name), channels, frequency, std::move(interleaved));
}

AudioClipPtr AudioClip::Create(std::string name, int channels, int frequency,
                               std::vector<int16_t> interleaved) {
    return Make(std::move(name), channels, frequency, std::move(interleaved));
}

std::vector<float> AudioClip::GetData() const {
    if (type_ == SampleType::Float32) return floats_;
    std::vector<float> out(ints_.size());
    for (size_t i = 0; i < ints_.size(); ++i) out[i] = ints_[i] * kInt16Scale;
    return out;
}

std::vector<float> AudioClip::MonoData() const {
    std::vector<float> all = GetData();
    if (channels_ == 1) return all;
    std::vector<float> mono(static_cast<size_t>(frames_));
    // Halving the sum keeps the result in range: 1.0 and 0.5 give 0.75.
    for (size_t f = 0; f < mono.size(); ++f) mono[f] = 0.5f * (all[2 * f] + all[2 * f + 1]);
    return mono;
}

}  // namespace kv

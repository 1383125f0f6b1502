#pragma once
// A sound in memory: interleaved PCM, mono or stereo, as 32-bit floats or 16-bit integers.
// Clips are shared (AudioClipPtr): sources, the sound registry and scene data hold the same one.
// The device uploads a clip once and keeps a mono copy for 3-D play (OpenAL only positions mono
// buffers).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClip {
public:
    enum class SampleType { Float32, Int16 };

    // Bad data (no samples, channels other than 1 or 2, a rate out of 1000..192000 Hz) is logged and
    // gives nullptr. A trailing partial frame is dropped.
    static AudioClipPtr Create(std::string name, int channels, int frequency, std::vector<float> interleaved);
    static AudioClipPtr Create(std::string name, int channels, int frequency,
                               std::vector<int16_t> interleaved);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }  // Hz
    int samples() const { return frames_; }       // frames (samples per channel)
    float length() const {
        return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f;
    }  // seconds
    SampleType sampleType() const { return type_; }
    uint64_t id() const { return id_; }  // unique per process, never reused

    // Interleaved samples in their stored type (the other vector is empty).
    const std::vector<float>& floatData() const { return floats_; }
    const std::vector<int16_t>& int16Data() const { return ints_; }
    // Interleaved samples as floats in -1..1, whatever the stored type.
    std::vector<float> GetData() const;
    // One channel: the average of the channels (a mono clip gives its own samples).
    std::vector<float> MonoData() const;

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    AudioClip() = default;
    static bool Check(const std::string& name, int channels, int frequency, size_t count);
    template <class Sample>
    static AudioClipPtr Make(std::string name, int channels, int frequency, std::vector<Sample> interleaved);

    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    int frames_ = 0;
    SampleType type_ = SampleType::Float32;
    uint64_t id_ = 0;
    std::vector<float> floats_;
    std::vector<int16_t> ints_;
};

}  // namespace kv

#pragma once
// Internal to the audio module: the OpenAL Soft device (a sound card, or the loopback device that
// renders into memory). Keeps clips uploaded as buffers, a mono copy for 3-D play, and a pool of
// sources ("slots"). Every source is placed relative to the listener with no distance model: the
// audio system works out gain and direction itself (AudioSpatial.h).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/math/Vector3.h"

namespace kv {

struct DeviceVoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    Vector3 direction = Vector3::forward;  // listener space, our axes (z forward)
    bool loop = false;
};

class AlDevice {
public:
    // nullptr when no device opens.
    static std::unique_ptr<AlDevice> OpenOutput();
    static std::unique_ptr<AlDevice> OpenLoopback(int sampleRate);
    ~AlDevice();
    AlDevice(const AlDevice&) = delete;
    AlDevice& operator=(const AlDevice&) = delete;

    bool loopback() const { return loopback_; }
    int sampleRate() const { return sampleRate_; }

    // Starts the clip (its mono copy when mono is set) at offsetSeconds. Returns the slot, or -1
    // when the device has no source left (the voice then plays silently).
    int Start(const AudioClipPtr& clip, bool mono, const DeviceVoiceParams& params, float offsetSeconds);
    void Update(int slot, const DeviceVoiceParams& params);
    void SetPaused(int slot, bool paused);
    void Seek(int slot, float seconds);
    void Release(int slot);
    int busySlots() const;

    void SetListenerGain(float gain);
    // Loopback only: renders frames of interleaved stereo floats into out (2 * frames values).
    bool Render(float* out, int frames);
    // Frees the buffers of clips that no longer exist.
    void CollectGarbage();

private:
    struct Buffers {
        std::weak_ptr<AudioClip> clip;
        unsigned native = 0;
        unsigned mono = 0;
    };
    struct Slot {
        unsigned source = 0;
        bool busy = false;
    };

    AlDevice() = default;
    bool Init(void* device, const int* attributes);
    void MakeCurrent() const;
    unsigned Buffer(const AudioClipPtr& clip, bool mono);
    unsigned Upload(const AudioClip& clip, bool mono);
    int FreeSlot();
    void Apply(unsigned source, const DeviceVoiceParams& params);

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    bool loopback_ = false;
    bool floatBuffers_ = false;
    bool warnedFull_ = false;
    int sampleRate_ = 44100;
    std::vector<Slot> slots_;
    std::unordered_map<uint64_t, Buffers> buffers_;  // by clip id
};

}  // namespace kv

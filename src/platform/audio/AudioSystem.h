#pragma once
// The audio service of a world: owns the output (a device, the loopback renderer or nothing) and,
// once a frame after LateUpdate, advances every source's voices and hands the device their gain,
// pitch and direction as heard by the active listener. Sources work without it (silently).
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/World.h"

namespace kv {

class AlDevice;
class AudioSource;
struct DeviceVoiceParams;

class AudioSystem : public Subsystem {
public:
    // A Device or Loopback backend that cannot open falls back to Null.
    explicit AudioSystem(AudioBackend backend = AudioBackend::Null, int loopbackRate = 44100);
    ~AudioSystem() override;

    // The game's choice (AudioBackend.h): ChooseAudioBackend(AudioEnvironment::Detect(headless)).
    static AudioBackend GameBackend(bool headless);

    AudioBackend backend() const { return backend_; }
    int sampleRate() const;  // Hz; 0 without a device
    // Loopback only: renders frames and returns them as interleaved stereo floats (left, right).
    // Without a loopback device the result is empty.
    std::vector<float> RenderLoopback(int frames);
    // Voices the device is playing now.
    int deviceVoiceCount() const;

    // Places the listener and every voice; runs after LateUpdate.
    void Render() override;

    // For AudioSource.
    void StartVoice(const AudioSource& source, AudioVoice& voice, double offsetSeconds);
    void ReleaseVoice(AudioVoice& voice);
    void PauseVoice(AudioVoice& voice, bool paused);
    void SeekVoice(AudioVoice& voice, double seconds);

private:
    DeviceVoiceParams Params(const AudioSource& source, const AudioVoice& voice) const;
    void Sync(AudioSource& source);

    AudioBackend backend_ = AudioBackend::Null;
    std::unique_ptr<AlDevice> device_;
};

}  // namespace kv

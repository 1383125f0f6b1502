/*
 * Keeps the voices of one world's sources in step with the slots of an output device. StartVoice
 * stores the slot it gets in the voice's deviceSlot, the later calls reach the device through that
 * number, and ReleaseVoice puts it back to -1. Render goes through a list of live sources shared
 * between worlds, so it picks out its own by world_. With no device the device calls are skipped,
 * but the sources still advance.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AlDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSpatial.h"
#include "platform/core/Log.h"

namespace kv {

AudioSystem::AudioSystem(AudioBackend backend, int loopbackRate) {
    if (backend == AudioBackend::Device) {
        device_ = AlDevice::OpenOutput();
        if (!device_) Log::Info("Audio: no sound device opened; the game runs silent");
    } else if (backend == AudioBackend::Loopback) {
        device_ = AlDevice::OpenLoopback(loopbackRate);
        if (!device_) Log::Warning("Audio: the loopback device did not open; the game runs silent");
    }
    backend_ = device_ ? backend : AudioBackend::Null;
}

AudioSystem::~AudioSystem() {
    // Sources of this world that are still live lose their device voices before the device goes.
    for (AudioSource* s : audio_detail::LiveSources()) {
        if (s->world_ != world) continue;
        // Only the slot is dropped, since device_ is destroyed after this body and the number
        // would then mean nothing; playing and position stay as they are.
        s->main_.deviceSlot = -1;
        for (AudioVoice& v : s->shots_) v.deviceSlot = -1;
    }
}

AudioBackend AudioSystem::GameBackend(bool headless) {
    return ChooseAudioBackend(AudioEnvironment::Detect(headless));
}

int AudioSystem::sampleRate() const {
    return device_ ? device_->sampleRate() : 0;
}

std::vector<float> AudioSystem::RenderLoopback(int frames) {
    if (!device_ || !device_->loopback() || frames <= 0) return {};
    // Two floats per frame: 100 frames give 200 values.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    device_->Render(out.data(), frames);
    return out;
}

int AudioSystem::deviceVoiceCount() const {
    return device_ ? device_->busySlots() : 0;
}

void AudioSystem::Render() {
    auto& sources = audio_detail::LiveSources();
    for (size_t i = 0; i < sources.size(); ++i)
        if (sources[i]->world_ == world) Sync(*sources[i]);
    if (!device_) return;
    device_->SetListenerGain(AudioListener::effectiveVolume());
    device_->CollectGarbage();
}

void AudioSystem::Sync(AudioSource& source) {
    // Comes before the device check so that play positions also move on in a silent game.
    source.Advance();
    if (!device_) return;
    const bool frozen = AudioListener::pause();
    auto sync = [&](const AudioVoice& v) {
        if (v.deviceSlot < 0) return;
        device_->Update(v.deviceSlot, Params(source, v));
        // Either pause holds the voice, so lifting the listener's pause does not resume a voice
        // paused on its own.
        device_->SetPaused(v.deviceSlot, v.paused || frozen);
    };
    sync(source.main_);
    for (const AudioVoice& v : source.shots_) sync(v);
}

DeviceVoiceParams AudioSystem::Params(const AudioSource& source, const AudioVoice& voice) const {
    // Without an active listener the world position itself serves as the offset, as if the ears
    // were at the origin, unrotated.
    Vector3 offset = source.transform()->position();
    if (const AudioListener* listener = audio_detail::ActiveListener(world)) {
        const Transform* ears = listener->transform();
        offset = ears->InverseTransformDirection(offset - ears->position());
    }
    const auto& s = source.settings_;
    const SpatialMix mix = ComputeSpatialMix(offset, s.spatialBlend, s.minDistance, s.maxDistance);
    DeviceVoiceParams p;
    // Mute only zeroes the gain, so the voice keeps its slot and position. Otherwise volume 0.5,
    // scale 0.8 and mix gain 0.5 give 0.2.
    p.gain = s.mute ? 0.0f : s.volume * voice.volumeScale * mix.gain;
    p.pitch = s.pitch;
    p.direction = mix.direction;
    // Matches AudioVoice::Advance, which ends a one-shot at its clip's length even on a looping
    // source.
    p.loop = s.loop && !voice.oneShot;
    return p;
}

void AudioSystem::StartVoice(const AudioSource& source, AudioVoice& voice, double offsetSeconds) {
    if (!device_ || !voice.clip) return;
    // OpenAL positions only mono buffers: a 3-D stereo clip plays its mono copy.
    const bool mono = source.spatialBlend() > 0.0f;
    voice.deviceSlot =
        device_->Start(voice.clip, mono, Params(source, voice), static_cast<float>(offsetSeconds));
    // Applied at once, because the next Sync may be a frame away and the start would be heard
    // during a global pause.
    if (voice.deviceSlot >= 0 && AudioListener::pause()) device_->SetPaused(voice.deviceSlot, true);
}

void AudioSystem::ReleaseVoice(AudioVoice& voice) {
    if (device_ && voice.deviceSlot >= 0) device_->Release(voice.deviceSlot);
    voice.deviceSlot = -1;
}

void AudioSystem::PauseVoice(AudioVoice& voice, bool paused) {
    if (device_ && voice.deviceSlot >= 0) device_->SetPaused(voice.deviceSlot, paused);
}

// Moves only the device's playback; voice.position is left to the caller.
void AudioSystem::SeekVoice(AudioVoice& voice, double seconds) {
    if (device_ && voice.deviceSlot >= 0) device_->Seek(voice.deviceSlot, static_cast<float>(seconds));
}

}  // namespace kv

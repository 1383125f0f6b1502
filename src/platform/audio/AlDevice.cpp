/*
 * Plays clips through OpenAL, on an output device or into memory on request. The two factories
 * open a device and hand it to Init, which creates the context; public methods make that context
 * current before their AL calls, and private helpers rely on it. Start takes a free slot, finds or
 * uploads the clip's buffer and returns the index that Update, SetPaused, Seek and Release expect.
 * Slots are not erased while the device lives, so an index stays valid. Buffers stay cached by
 * clip id until CollectGarbage drops those whose clip has expired.
 */
#include "platform/audio/AlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace kv {

namespace {

constexpr int kMaxSlots = 128;      // OpenAL Soft's default is 256 sources per device
constexpr float kMaxPitch = 10.0f;  // far above anything the game asks for

ALCdevice* Dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}

struct LoopbackApi {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

// The entry points belong to an extension, so they are looked up at run time, once per process.
// Without the extension all three stay null, which OpenLoopback checks before it opens anything.
const LoopbackApi& Loopback() {
    static const LoopbackApi api = [] {
        LoopbackApi a;
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return a;
        a.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        a.supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        a.render =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        return a;
    }();
    return api;
}

std::vector<int16_t> ToInt16(const std::vector<float>& in) {
    std::vector<int16_t> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

}  // namespace

std::unique_ptr<AlDevice> AlDevice::OpenOutput() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    std::unique_ptr<AlDevice> out(new AlDevice());
    // Init closes the device itself when it fails, so it must not be closed again here.
    if (!out->Init(device, nullptr)) return nullptr;
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    // The device may mix at its own rate; if the query yields nothing usable, the default of 44100
    // stays.
    if (rate > 0) out->sampleRate_ = rate;
    return out;
}

std::unique_ptr<AlDevice> AlDevice::OpenLoopback(int sampleRate) {
    const LoopbackApi& api = Loopback();
    if (!api.open || !api.supported || !api.render) {
        Log::Error("Audio: this OpenAL has no loopback device (ALC_SOFT_loopback)");
        return nullptr;
    }
    ALCdevice* device = api.open(nullptr);
    if (!device) return nullptr;
    if (!api.supported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        Log::Error("Audio: the loopback device cannot render " + std::to_string(sampleRate) +
                   " Hz float stereo");
        // Init has not taken the device over yet, so this path has to close it.
        alcCloseDevice(device);
        return nullptr;
    }
    // No HRTF: the tests read plain stereo panning.
    const ALCint attributes[] = {ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    std::unique_ptr<AlDevice> out(new AlDevice());
    out->loopback_ = true;
    out->sampleRate_ = sampleRate;
    if (!out->Init(device, attributes)) return nullptr;
    return out;
}

// Takes ownership of the device. On failure it closes it and leaves context_ null, which makes the
// destructor return early instead of closing it twice.
bool AlDevice::Init(void* device, const int* attributes) {
    device_ = device;
    context_ = alcCreateContext(Dev(device), attributes);
    if (!context_) {
        Log::Error("Audio: the OpenAL context could not be created");
        alcCloseDevice(Dev(device));
        device_ = nullptr;
        return false;
    }
    MakeCurrent();
    // With no distance model a source's position only sets its panning, so the gain passed to
    // Apply is not reduced a second time. Doppler is off so that pitch comes from Apply alone.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    // Extensions are queried on the current context, so this has to follow MakeCurrent. Upload
    // picks its sample format by the answer.
    floatBuffers_ = alIsExtensionPresent("AL_EXT_float32");
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    return true;
}

AlDevice::~AlDevice() {
    if (!context_) return;
    MakeCurrent();
    // Sources go before buffers: OpenAL refuses to delete a buffer that is still attached to a
    // source.
    for (Slot& s : slots_) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        alDeleteSources(1, &s.source);
    }
    for (auto& [id, b] : buffers_) {
        if (b.native) alDeleteBuffers(1, &b.native);
        if (b.mono) alDeleteBuffers(1, &b.mono);
    }
    // A context must not be current when it is destroyed, and must be gone before its device
    // closes. Another live device makes its own context current again on its next call.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(context_));
    alcCloseDevice(Dev(device_));
}

void AlDevice::MakeCurrent() const {
    // Several devices may live at once (tests); OpenAL has one current context per process.
    if (alcGetCurrentContext() != Ctx(context_)) alcMakeContextCurrent(Ctx(context_));
}

// Returns 0 on failure, which is not a valid buffer name. Stereo 16-bit data is uploaded as
// stored; everything else passes through floats, and becomes 16-bit again when the float extension
// is absent. Sizes are in bytes: one second of 44100 Hz stereo is 88200 samples, or 176400 bytes
// at 16 bits.
unsigned AlDevice::Upload(const AudioClip& clip, bool mono) {
    const bool asMono = mono || clip.channels() == 1;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALsizei rate = clip.frequency();
    if (!asMono && clip.sampleType() == AudioClip::SampleType::Int16) {
        const auto& d = clip.int16Data();
        alBufferData(buffer, AL_FORMAT_STEREO16, d.data(), static_cast<ALsizei>(d.size() * 2), rate);
    } else {
        std::vector<float> data = asMono ? clip.MonoData() : clip.GetData();
        if (floatBuffers_) {
            const ALenum format = asMono ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
            alBufferData(buffer, format, data.data(), static_cast<ALsizei>(data.size() * sizeof(float)),
                         rate);
        } else {
            std::vector<int16_t> d = ToInt16(data);
            const ALenum format = asMono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
            alBufferData(buffer, format, d.data(), static_cast<ALsizei>(d.size() * 2), rate);
        }
    }
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio: clip \"" + clip.name() + "\" could not be uploaded");
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

// Uploads on first use and returns the cached name afterwards. A failed upload leaves 0 in the
// cache, so the next Start with this clip tries again.
unsigned AlDevice::Buffer(const AudioClipPtr& clip, bool mono) {
    Buffers& b = buffers_[clip->id()];
    // Held as a weak pointer, so that the cache does not keep the clip alive.
    b.clip = clip;
    // A mono clip has one buffer for both uses.
    const bool useMono = mono && clip->channels() == 2;
    unsigned& slot = useMono ? b.mono : b.native;
    if (!slot) slot = Upload(*clip, useMono);
    return slot;
}

// Reuses the first idle source and creates a new one only when all are busy. The slot is not
// marked busy here: Start does that once the buffer is attached, so a failed upload leaves it
// free.
int AlDevice::FreeSlot() {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].busy) return static_cast<int>(i);
    if (slots_.size() >= kMaxSlots) return -1;
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return -1;
    // Positions are read relative to the listener, who stays at the origin. These two settings are
    // made once and survive reuse of the slot.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    slots_.push_back({source, false});
    return static_cast<int>(slots_.size() - 1);
}

// Shared by Start and Update, so a running voice obeys the same limits as a new one.
void AlDevice::Apply(unsigned source, const DeviceVoiceParams& p) {
    alSourcef(source, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
    alSourcef(source, AL_PITCH, std::clamp(p.pitch, 0.0f, kMaxPitch));
    // OpenAL is right-handed: its forward is -z.
    alSource3f(source, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

int AlDevice::Start(const AudioClipPtr& clip, bool mono, const DeviceVoiceParams& params,
                    float offsetSeconds) {
    if (!clip) return -1;
    MakeCurrent();
    const int slot = FreeSlot();
    if (slot < 0) {
        // Logged once per device, since warnedFull_ is not cleared again.
        if (!warnedFull_) Log::Warning("Audio: every device voice is busy; further sounds play silently");
        warnedFull_ = true;
        return -1;
    }
    const unsigned buffer = Buffer(clip, mono);
    if (!buffer) return -1;
    Slot& s = slots_[static_cast<size_t>(slot)];
    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(s.source, params);
    // The offset needs the buffer attached, and is set before play so that the start of the clip
    // is not heard first.
    if (offsetSeconds > 0.0f) alSourcef(s.source, AL_SEC_OFFSET, offsetSeconds);
    alSourcePlay(s.source);
    s.busy = true;
    return slot;
}

void AlDevice::Update(int slot, const DeviceVoiceParams& params) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    MakeCurrent();
    Apply(slots_[static_cast<size_t>(slot)].source, params);
}

void AlDevice::SetPaused(int slot, bool paused) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    MakeCurrent();
    const unsigned source = slots_[static_cast<size_t>(slot)].source;
    // The state is checked because alSourcePlay on a source that has finished would start the clip
    // over; only a paused one is resumed.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(source);
    if (!paused && state == AL_PAUSED) alSourcePlay(source);
}

void AlDevice::Seek(int slot, float seconds) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    MakeCurrent();
    alSourcef(slots_[static_cast<size_t>(slot)].source, AL_SEC_OFFSET, std::max(0.0f, seconds));
}

void AlDevice::Release(int slot) {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
    MakeCurrent();
    Slot& s = slots_[static_cast<size_t>(slot)];
    // A playing source does not accept a change of buffer, so it is stopped first. Detaching lets
    // CollectGarbage delete the buffer later, and the source itself is kept for the next Start.
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    s.busy = false;
}

int AlDevice::busySlots() const {
    return static_cast<int>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.busy; }));
}

void AlDevice::SetListenerGain(float gain) {
    MakeCurrent();
    alListenerf(AL_GAIN, std::max(0.0f, gain));
}

bool AlDevice::Render(float* out, int frames) {
    // On false, out is left untouched.
    if (!loopback_ || frames <= 0) return false;
    MakeCurrent();
    Loopback().render(Dev(device_), out, frames);
    return true;
}

void AlDevice::CollectGarbage() {
    // A clip that is gone is not attached: voices hold their clip until released.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (!it->second.clip.expired()) {
            ++it;
            continue;
        }
        MakeCurrent();
        if (it->second.native) alDeleteBuffers(1, &it->second.native);
        if (it->second.mono) alDeleteBuffers(1, &it->second.mono);
        // erase returns the next entry, so the loop must not advance the iterator itself.
        it = buffers_.erase(it);
    }
}

}  // namespace kv

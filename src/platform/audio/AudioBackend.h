#pragma once
// Which sound output the game uses, and the rule that picks it.
//
// The game never probes a device that is not there: opening OpenAL's default device on a machine
// without sound prints a wall of ALSA errors and fails anyway. So:
//   1. a headless run is silent (Null);
//   2. when ALSOFT_DRIVERS is set, the user chose the driver: open the device (ALSOFT_DRIVERS=null
//      gives a silent device that plays in real time, as the tests use);
//   3. otherwise open the default device only when a sound server or a sound card looks present:
//      $PULSE_SERVER, a PulseAudio or PipeWire socket in $XDG_RUNTIME_DIR, or an ALSA playback
//      device /dev/snd/pcmC*D*p;
//   4. else Null. A device that then fails to open also falls back to Null (one log line).
#include <string>

namespace kv {

enum class AudioBackend {
    Null,      // no device: silent, clocks still run
    Device,    // the sound card through OpenAL
    Loopback,  // OpenAL rendering into memory on request (tests)
};

const char* AudioBackendName(AudioBackend backend);

struct AudioEnvironment {
    bool headless = false;
    std::string alsoftDrivers;  // $ALSOFT_DRIVERS, empty when unset
    bool soundServer = false;   // $PULSE_SERVER, or a pulse/pipewire socket
    bool alsaPlayback = false;  // /dev/snd/pcmC*D*p exists

    static AudioEnvironment Detect(bool headless);
};

AudioBackend ChooseAudioBackend(const AudioEnvironment& environment);

}  // namespace kv

/*
 * Gathers facts about the machine and turns them into a choice of sound output. Detect does the
 * reading of environment variables and device files, while ChooseAudioBackend looks only at the
 * struct it is given, so a hand-filled struct works as well. Neither opens a device.
 */
#include "platform/audio/AudioBackend.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kv {

namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool Exists(const std::filesystem::path& p) {
    std::error_code ec;
    // The error_code overload does not throw on a path that cannot be read; it counts as absent.
    return std::filesystem::exists(p, ec);
}

bool HasSoundServer() {
    if (!Env("PULSE_SERVER").empty()) return true;
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    const std::filesystem::path dir(runtime);
    return Exists(dir / "pulse" / "native") || Exists(dir / "pipewire-0");
}

bool HasAlsaPlayback() {
    std::error_code ec;
    // A missing or unreadable directory sets ec, and the loop is skipped.
    std::filesystem::directory_iterator it("/dev/snd", ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // pcmC0D0p is a playback device and matches; pcmC0D0c ends in c, for capture, and does
        // not.
        if (name.rfind("pcmC", 0) == 0 && !name.empty() && name.back() == 'p') return true;
    }
    return false;
}

}  // namespace

const char* AudioBackendName(AudioBackend backend) {
    switch (backend) {
        case AudioBackend::Null:
            return "null";
        case AudioBackend::Device:
            return "device";
        case AudioBackend::Loopback:
            return "loopback";
    }
    return "?";
}

AudioEnvironment AudioEnvironment::Detect(bool headless) {
    AudioEnvironment e;
    e.headless = headless;
    e.alsoftDrivers = Env("ALSOFT_DRIVERS");
    e.soundServer = HasSoundServer();
    e.alsaPlayback = HasAlsaPlayback();
    return e;
}

AudioBackend ChooseAudioBackend(const AudioEnvironment& e) {
    if (e.headless) return AudioBackend::Null;
    if (!e.alsoftDrivers.empty()) return AudioBackend::Device;
    if (e.soundServer || e.alsaPlayback) return AudioBackend::Device;
    return AudioBackend::Null;
}

}  // namespace kv

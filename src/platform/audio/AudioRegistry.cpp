/*
 * Holds the process-wide lists of live sources and listeners, each created on first use.
 */
#include "platform/audio/AudioRegistry.h"

#include "platform/audio/AudioListener.h"

namespace kv::audio_detail {

std::vector<AudioSource*>& LiveSources() {
    static std::vector<AudioSource*> sources;
    return sources;
}

std::vector<AudioListener*>& LiveListeners() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}

AudioListener* ActiveListener(const World* world) {
    auto& all = LiveListeners();
    // Walks backwards because OnEnable appends, so the first match is the latest enabled.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->world() == world) return *it;
    return nullptr;
}

}  // namespace kv::audio_detail

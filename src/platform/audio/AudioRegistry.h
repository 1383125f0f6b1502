#pragma once
// Internal to the audio module: the live sources and listeners of the process (main thread only).
// Sources register while active and enabled; the listener's global pause walks them so that paused
// time is not counted, and each world's AudioSystem drives those of its world.
#include <vector>

namespace kv {

class AudioSource;
class AudioListener;
class World;

namespace audio_detail {

std::vector<AudioSource*>& LiveSources();
std::vector<AudioListener*>& LiveListeners();
// The listener that hears world: the most recently enabled one of it, or nullptr.
AudioListener* ActiveListener(const World* world);

}  // namespace audio_detail
}  // namespace kv

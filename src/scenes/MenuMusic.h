#pragma once
// Background music for a scene's sound manager: the game's own songs, shuffled, handed over as soon
// as they are rendered (they are made off the main thread, so the scene starts at once). The menu
// scene calls this; a race scene's builder calls it on its own sound manager the same way.
#include <functional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

class SoundManager;

namespace menuscene {

// Waits on the sound manager's object for the songs, then gives them to its playlist and, when the
// music starts immediately, starts it. Silent worlds (no audio device, or the null driver) render nothing.
class MusicWhenReady : public kv::Behaviour {
public:
    std::function<std::vector<kv::AudioClipPtr>()> tracks;  // empty until ready
    std::function<bool()> audible;                          // false: nothing to render for
    float startAfter = 0.5f;  // s of real time before the render is asked for: the first frames first

    void Update() override;

private:
    float waited_ = 0.0f;  // s
};

void GiveGameMusic(SoundManager& sound);

}  // namespace menuscene

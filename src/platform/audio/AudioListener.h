#pragma once
// The ears of the scene: the position and orientation of its object. One per scene; when several
// are live the most recently enabled one hears. Without any, sounds are heard as from the origin
// facing forward.
//
// The global state is process-wide and applies to every source:
//   volume  - the master gain, 0..1 (the settings' master volume).
//   pause   - every voice stands still, its play position kept; isPlaying stays true.
//   mute    - silent output, volume unchanged: unmuting restores exactly what was set. Several
//             reasons can hold the mute at once (the window lost focus while an advert shows); the
//             sound comes back when the last is released.
#include "platform/core/Component.h"

namespace kv {

class World;

enum class MuteReason : unsigned {
    Game = 1,
    Focus = 2,   // the window lost focus
    Advert = 4,  // a full-screen advert is showing
};

class AudioListener : public Component {
public:
    AudioListener() { typeName_ = "AudioListener"; }
    AudioListener(const AudioListener& o) : Component(o) {}
    ~AudioListener() override;

    static void SetVolume(float volume);
    static float volume();
    static void SetPause(bool paused);
    static bool pause();
    static void SetMute(bool muted, MuteReason reason = MuteReason::Game);
    static bool mute();
    // The gain the device applies: volume, or 0 while muted.
    static float effectiveVolume();

    void OnEnable() override;
    void OnDisable() override;

    // The world it was enabled in.
    World* world() const { return world_; }

private:
    World* world_ = nullptr;
};

}  // namespace kv

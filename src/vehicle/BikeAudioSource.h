#pragma once
// A looping 3-D sound on the bike (engine, nitro) as the controller drives it. It holds the state the
// controller sets; the audio engineer connects it to a real source (the On* hooks fire on each change).
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

class BikeAudioSource : public kv::Component {
public:
    kv::AudioClipPtr clip;
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 flat, 1 fully 3-D
    float minDistance = 1.0f;   // metres
    float volume = 1.0f;
    float pitch = 1.0f;

    bool isPlaying() const { return playing_; }
    void Play() {
        playing_ = true;
        ++playCount;
        OnPlay();
    }
    void Stop() {
        playing_ = false;
        OnStop();
    }
    int playCount = 0;

protected:
    virtual void OnPlay() {}
    virtual void OnStop() {}

private:
    bool playing_ = false;
};

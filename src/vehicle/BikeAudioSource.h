#pragma once
// A looping 3-D sound on the bike (engine, nitro) as the controller drives it: the controller writes
// the fields below, and on a bike with sound they are put on the real kv::AudioSource every frame
// (after the controller's update). A bike without sound (tests, the plain template) keeps the fields.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

class BikeAudioSource : public kv::Behaviour {
public:
    kv::AudioClipPtr clip;
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 flat, 1 fully 3-D
    float minDistance = 1.0f;   // metres
    float volume = 1.0f;
    float pitch = 1.0f;
    int playCount = 0;

    kv::Ref<kv::AudioSource> source;  // the one that sounds; null on a silent bike
    // The engine's pitch is 1 + revs in the gear; kept to the 1..2 the engine clip is made for.
    bool revsPitch = false;

    // The real source's state when there is one.
    bool isPlaying() const;
    void Play();
    void Stop();
    // Puts the fields on the real source.
    void Sync();
    void LateUpdate() override;

private:
    bool playing_ = false;
};

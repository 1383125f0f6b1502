/*
 * Copies the controller's fields to a real audio source when one is attached, and otherwise only
 * tracks whether playback was requested.
 */
#include "vehicle/BikeAudioSource.h"

#include "content/audio/VehicleSounds.h"

bool BikeAudioSource::isPlaying() const {
    return source ? source->isPlaying() : playing_;
}

void BikeAudioSource::Play() {
    playing_ = true;
    ++playCount;
    if (!source) return;
    // Clip, volume and pitch must be current before the sound starts, not at the next LateUpdate.
    Sync();
    source->Play();
}

void BikeAudioSource::Stop() {
    playing_ = false;
    if (source) source->Stop();
}

void BikeAudioSource::Sync() {
    if (!source) return;
    if (clip && source->clip() != clip) source->SetClip(clip);  // an unset clip keeps the source's own
    source->SetLoop(loop);
    source->SetSpatialBlend(spatialBlend);
    source->SetMinDistance(minDistance);
    source->SetVolume(volume);
    // For a pitch of 1.4, EnginePitch receives revs of 0.4.
    source->SetPitch(revsPitch ? content::audio::EnginePitch(pitch - 1.0f) : pitch);
}

void BikeAudioSource::LateUpdate() {
    Sync();
}

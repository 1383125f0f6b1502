#pragma once
// A particle emitter of the bike (the nitro flames) as the controller drives it: emission on or off and
// single particles on demand, passed on to the flame's kv::ParticleSystem when the bike has one.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/ParticleSystem.h"

class BikeParticleEmitter : public kv::Component {
public:
    void SetEmission(bool on);
    void Emit(int count);

    kv::Ref<kv::ParticleSystem> particles;  // the art kit's flame; null without one
    bool emissionEnabled = true;
    int emitted = 0;  // particles asked for so far
};

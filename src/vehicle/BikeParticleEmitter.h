#pragma once
// A particle emitter of the bike (the nitro flames) as the controller drives it: emission on or off and
// single particles on demand. The render engineer's particle system takes these calls later.
#include "platform/core/Component.h"

class BikeParticleEmitter : public kv::Component {
public:
    bool emissionEnabled = true;
    int emitted = 0;  // particles asked for so far

    void SetEmission(bool on) {
        emissionEnabled = on;
        OnEmission(on);
    }
    void Emit(int count) {
        emitted += count;
        OnEmit(count);
    }

protected:
    virtual void OnEmission(bool) {}
    virtual void OnEmit(int) {}
};

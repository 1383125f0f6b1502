/*
 * Records each request in its own fields, then forwards it if a particle system is attached.
 */
#include "vehicle/BikeParticleEmitter.h"

void BikeParticleEmitter::SetEmission(bool on) {
    emissionEnabled = on;
    if (particles) particles->SetEmissionEnabled(on);
}

void BikeParticleEmitter::Emit(int count) {
    emitted += count;
    if (particles) particles->Emit(count);
}

#pragma once
// Smooth pseudo-random terrain and sway noise.

namespace kv {

// Two-dimensional gradient (improved Perlin) noise in [0, 1]; 0.5 on every integer lattice point.
// Deterministic and continuous, repeating every 256 units.
float PerlinNoise(float x, float y);

}  // namespace kv

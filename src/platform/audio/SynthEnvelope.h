#pragma once
// Attack-decay-sustain-release envelope over a note held for gate seconds (times in seconds).
#include <algorithm>
#include <cmath>

namespace kv::synth {

struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;  // level 0..1
    float release = 0.2f;

    // Level at t seconds after the note began.
    float Level(double t, double gate) const {
        if (t < 0.0) return 0.0f;
        if (t >= gate) {
            const double r = t - gate;
            if (r >= release) return 0.0f;
            // The release starts from wherever the note got to, with a smooth (cosine) fall.
            return static_cast<float>(Held(gate) * 0.5 * (1.0 + std::cos(3.14159265 * r / release)));
        }
        return static_cast<float>(Held(t));
    }
    double Length(double gate) const { return gate + release; }

private:
    double Held(double t) const {
        if (t < attack) return t / std::max(attack, 1e-5f);
        const double d = t - attack;
        // Exponential approach to the sustain level, about 99 % of the way after `decay`.
        return sustain + (1.0 - sustain) * std::exp(-4.6 * d / std::max(decay, 1e-5f));
    }
};

// A plain exponential decay with a short linear attack (percussive sounds).
inline float Percussive(double t, double attack, double decay) {
    if (t < 0.0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

}  // namespace kv::synth

#pragma once
// Band-limited oscillators (polyBLEP edges, so saws and squares do not alias into harshness).
#include <cmath>

namespace kv::synth {

constexpr double kTwoPi = 6.283185307179586;

inline double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Correction around a discontinuity at phase 0 (t and dt in cycles).
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class Osc {
public:
    explicit Osc(double startPhase = 0.0) : phase_(startPhase - std::floor(startPhase)) {}
    float Sine(double hz, double rate) { return static_cast<float>(std::sin(kTwoPi * Step(hz, rate))); }
    float Saw(double hz, double rate) {
        const double dt = hz / rate;
        const double t = Step(hz, rate);
        return static_cast<float>(2.0 * t - 1.0 - PolyBlep(t, dt));
    }
    float Square(double hz, double rate, double width = 0.5) {
        const double dt = hz / rate;
        const double t = Step(hz, rate);
        double v = t < width ? 1.0 : -1.0;
        v += PolyBlep(t, dt);
        double t2 = t + 1.0 - width;
        v -= PolyBlep(t2 - std::floor(t2), dt);
        return static_cast<float>(v);
    }
    float Triangle(double hz, double rate) {
        const double t = Step(hz, rate);
        return static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
    }
    double phase() const { return phase_; }

private:
    // Returns the phase for this sample, then moves on.
    double Step(double hz, double rate) {
        const double t = phase_;
        phase_ += hz / rate;
        phase_ -= std::floor(phase_);
        return t;
    }
    double phase_;
};

}  // namespace kv::synth

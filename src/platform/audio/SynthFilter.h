#pragma once
// Filters for generated sounds. The state-variable filter is the topology-preserving form, which
// stays stable while its cutoff sweeps every sample.
#include <algorithm>
#include <cmath>

namespace kv::synth {

class Svf {
public:
    struct Out {
        float low, band, high;
    };
    // cutoff in Hz (kept below Nyquist), q > 0 (0.707 is flat, higher rings).
    void Set(float cutoffHz, float q, float sampleRate) {
        const float fc = std::clamp(cutoffHz, 10.0f, sampleRate * 0.45f);
        g_ = std::tan(3.14159265f * fc / sampleRate);
        k_ = 1.0f / std::max(q, 0.05f);
        a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
        a2_ = g_ * a1_;
        a3_ = g_ * a2_;
    }
    Out Process(float x) {
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }
    float Low(float x) { return Process(x).low; }
    float Band(float x) { return Process(x).band; }
    float High(float x) { return Process(x).high; }
    void Reset() { ic1_ = ic2_ = 0.0f; }

private:
    float g_ = 0.1f, k_ = 1.414f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

class OnePole {
public:
    void SetLowpass(float cutoffHz, float sampleRate) {
        a_ = 1.0f - std::exp(-2.0f * 3.14159265f * std::max(cutoffHz, 1.0f) / sampleRate);
    }
    float Low(float x) { return z_ += a_ * (x - z_); }
    float High(float x) { return x - Low(x); }
    void Reset() { z_ = 0.0f; }

private:
    float a_ = 1.0f;
    float z_ = 0.0f;
};

}  // namespace kv::synth

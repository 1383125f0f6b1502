#pragma once
// Test clips and measurements for the audio tests.
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace audio_test {

constexpr int kRate = 44100;

// A sine of hz for seconds; stereo clips carry it on both channels (or only on `onlyChannel`).
inline kv::AudioClipPtr Tone(double hz, double seconds, int channels = 1, float amplitude = 0.5f,
                             int onlyChannel = -1) {
    const int frames = static_cast<int>(seconds * kRate);
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (int f = 0; f < frames; ++f) {
        const float v = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * f / kRate));
        for (int c = 0; c < channels; ++c)
            data[static_cast<size_t>(f * channels + c)] = (onlyChannel < 0 || onlyChannel == c) ? v : 0.0f;
    }
    return kv::AudioClip::Create("tone" + std::to_string(static_cast<int>(hz)), channels, kRate,
                                 std::move(data));
}

// Interleaved stereo: channel 0 left, 1 right.
inline double Rms(const std::vector<float>& stereo, int channel) {
    double sum = 0.0;
    const size_t frames = stereo.size() / 2;
    for (size_t f = 0; f < frames; ++f) sum += double(stereo[2 * f + channel]) * stereo[2 * f + channel];
    return frames ? std::sqrt(sum / frames) : 0.0;
}

// Amplitude of the hz component of one channel (Goertzel), about the sine's peak amplitude.
inline double Level(const std::vector<float>& stereo, int channel, double hz) {
    const size_t frames = stereo.size() / 2;
    const double w = 2.0 * M_PI * hz / kRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t f = 0; f < frames; ++f) {
        const double s = stereo[2 * f + channel] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return frames ? 2.0 * std::sqrt(std::max(power, 0.0)) / frames : 0.0;
}

}  // namespace audio_test

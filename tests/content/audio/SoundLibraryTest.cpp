/*
 * Checks the synthesised sounds by measuring their samples, not by comparing them with stored
 * audio. A table gives the expected shape of each named clip, and every clip fetched from the
 * shared library goes through the same measurements: level, offset, brightness, and then either a
 * seamless loop or a quiet ending. The helpers work on one channel at a time, so stereo clips are
 * split first. Further tests cover the music's stereo spread, the sharing of clips, unknown names
 * and the mapping from engine revs to pitch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/audio/SoundLibrary.h"
#include "content/audio/VehicleSounds.h"
#include "platform/audio/SynthFilter.h"
#include "platform/core/Log.h"

using content::Sounds;
namespace N = content::SoundNames;

namespace {

// Lengths are inclusive bounds in seconds. The loop flag decides whether a clip is tested at its
// seam or at its tail.
struct Expect {
    const char* name;
    int channels;
    float minSeconds, maxSeconds;
    bool loops;
};

// Every sound the game asks for by name. Sounds on 3-D sources are mono.
const Expect kSounds[] = {
    {N::kEngine, 1, 0.5f, 2.0f, true},
    {N::kNitro, 1, 0.5f, 3.0f, true},
    {N::kCrash1, 1, 0.3f, 2.0f, false},
    {N::kCrash2, 1, 0.3f, 2.0f, false},
    {N::kCrash3, 1, 0.3f, 2.0f, false},
    {N::kCountdown, 1, 0.1f, 1.0f, false},
    {N::kRaceStart, 1, 0.2f, 2.0f, false},
    {N::kCheckpoint, 1, 0.1f, 1.5f, false},
    {N::kSpeedTrap, 1, 0.1f, 1.5f, false},
    {"Button", 1, 0.03f, 0.5f, false},
    {"mainButton", 1, 0.05f, 0.8f, false},
    {"winSound", 1, 0.5f, 3.0f, false},
    {"failsound", 1, 0.5f, 3.0f, false},
    {"SelectionSound", 1, 0.2f, 2.0f, false},
    {N::kMusicSunsetCruise, 2, 20.0f, 40.0f, true},
    {N::kMusicNightCircuit, 2, 20.0f, 40.0f, true},
};

// Samples are interleaved, so channel c of frame f sits at f * channels + c: the right side of
// frame 3 in a stereo clip is element 7. The clip's sample count is per channel.
std::vector<float> Channel(const kv::AudioClip& clip, int channel) {
    const std::vector<float> all = clip.GetData();
    std::vector<float> out(static_cast<size_t>(clip.samples()));
    for (size_t f = 0; f < out.size(); ++f) out[f] = all[f * clip.channels() + channel];
    return out;
}

double Rms(const std::vector<float>& v) {
    double s = 0.0;
    for (float x : v) s += double(x) * x;
    return std::sqrt(s / v.size());
}

// Share of the signal's power above 8 kHz (two cascaded 12 dB/octave high-passes).
double HighShare(const std::vector<float>& v) {
    // The filters carry state from sample to sample, so each call starts with fresh ones and feeds
    // the signal through in order.
    kv::synth::Svf a, b;
    a.Set(8000.0f, 0.707f, 44100.0f);
    b.Set(8000.0f, 0.707f, 44100.0f);
    std::vector<float> high(v.size());
    for (size_t i = 0; i < v.size(); ++i) high[i] = b.High(a.High(v[i]));
    // Squaring turns a ratio of amplitudes into one of power: a high part with a tenth of the
    // amplitude is a share of 0.01. The signal must not be silent, or this divides zero by zero.
    return std::pow(Rms(high) / Rms(v), 2.0);
}

// The vector is taken by value because the selection reorders it. Of 2000 values this gives the
// one at index 1998 in sorted order.
float Percentile999(std::vector<float> v) {
    std::nth_element(v.begin(), v.begin() + v.size() * 999 / 1000, v.end());
    return v[v.size() * 999 / 1000];
}

// The step and the bend (second difference) from the end of the clip back to its start, against
// the 99.9th percentile of those inside the clip: a seam that clicks stands out, a seamless one is
// like anywhere else.
void ExpectSeamless(const std::vector<float>& v) {
    const size_t n = v.size();
    // Indices past the end come round to the start, so the same formulas measure the inside of the
    // clip and its seam.
    auto at = [&](size_t i) { return v[i % n]; };
    auto bend = [&](size_t i) { return std::fabs(at(i + 2) - 2 * at(i + 1) + at(i)); };
    std::vector<float> steps, bends;
    // The furthest sample read is i + 3, so the bound keeps the seam itself out of the values it
    // is judged against.
    for (size_t i = 0; i + 3 < n; ++i) {
        steps.push_back(std::fabs(at(i + 1) - at(i)));
        // Two neighbouring bends are added because two of them straddle the seam, the ones
        // starting at n - 2 and n - 1; both sides of the comparison then measure the same thing.
        bends.push_back(bend(i) + bend(i + 1));
    }
    EXPECT_LE(std::fabs(at(0) - at(n - 1)), Percentile999(steps)) << "a step at the loop point";
    EXPECT_LE(bend(n - 2) + bend(n - 1), Percentile999(bends)) << "a kink at the loop point";
}

TEST(SoundLibrary, EverySoundIsUsableAndGentle) {
    for (const Expect& e : kSounds) {
        SCOPED_TRACE(e.name);
        const kv::AudioClipPtr clip = Sounds().Get(e.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), e.name);
        EXPECT_EQ(clip->channels(), e.channels);
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_GE(clip->length(), e.minSeconds);
        EXPECT_LE(clip->length(), e.maxSeconds);
        const std::vector<float> data = clip->GetData();
        // This has to come before the peak: a NaN loses the comparison inside std::max and would
        // go unnoticed there.
        ASSERT_TRUE(std::all_of(data.begin(), data.end(), [](float x) { return std::isfinite(x); }));
        float peak = 0.0f;
        double sum = 0.0;
        for (float x : data) peak = std::max(peak, std::fabs(x)), sum += x;
        EXPECT_GT(peak, 0.4f) << "too quiet";
        EXPECT_LE(peak, 0.95f) << "no headroom";
        EXPECT_LT(std::fabs(sum / data.size()), 0.01) << "a DC offset";
        for (int c = 0; c < clip->channels(); ++c) {
            const std::vector<float> ch = Channel(*clip, c);
            EXPECT_LT(HighShare(ch), 0.05) << "harsh: too much above 8 kHz";
            if (e.loops) {
                ExpectSeamless(ch);
            } else {
                // One-shots fade out rather than stop on a click.
                const float tail = *std::max_element(
                    ch.end() - 220, ch.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
                // The last 220 samples are about 5 ms at 44100 Hz. The search picks the largest by
                // magnitude but returns it with its sign, hence the absolute value here.
                EXPECT_LT(std::fabs(tail), 0.02f);
            }
        }
    }
}

TEST(SoundLibrary, MusicTracksAreDistinctStereoLoops) {
    const std::vector<kv::AudioClipPtr> tracks = Sounds().MusicTracks();
    ASSERT_EQ(tracks.size(), 2u);
    ASSERT_TRUE(tracks[0] && tracks[1]);
    EXPECT_NE(tracks[0]->samples(), tracks[1]->samples());
    for (const kv::AudioClipPtr& t : tracks) {
        SCOPED_TRACE(t->name());
        EXPECT_GT(Rms(Channel(*t, 0)), 0.1);
        // The spread part (pads and their room; drums and bass sit in the middle) rings on across the
        // loop point: the loop's first 100 ms are as wide as its last.
        const std::vector<float> l = Channel(*t, 0), r = Channel(*t, 1);
        // The difference of left and right cancels whatever is equal in both, so its RMS is zero
        // for a mono passage and grows with the spread.
        auto side = [&](size_t from, size_t count) {
            double s = 0.0;
            for (size_t i = from; i < from + count; ++i) s += double(l[i] - r[i]) * (l[i] - r[i]);
            return std::sqrt(s / count);
        };
        const size_t window = 4410;
        const double first = side(0, window), last = side(l.size() - window, window);
        EXPECT_GT(side(0, l.size()), 0.01) << "the mix is spread";
        // Pads that started again from silence would make the opening much narrower than the
        // ending; the two limits allow only a moderate difference either way.
        EXPECT_GT(first, 0.6 * last);
        EXPECT_LT(first, 1.6 * last);
    }
    const auto crashes = Sounds().CrashSounds();
    ASSERT_EQ(crashes.size(), 3u);
    EXPECT_NE(crashes[0], crashes[1]);
    EXPECT_NE(crashes[1], crashes[2]);
}

TEST(SoundLibrary, ClipsAreMadeOnceAndShared) {
    const kv::AudioClipPtr first = Sounds().Get("Button");
    EXPECT_EQ(Sounds().Get("Button"), first);
    // One owner is the local pointer, so a second one shows that the library keeps the clip.
    EXPECT_GE(first.use_count(), 2);
}

TEST(SoundLibrary, UnknownNamesGiveNothingAndSaySo) {
    kv::Log::Capture log;
    // The name differs from a real one only in its first letter's case.
    EXPECT_EQ(Sounds().Get("button"), nullptr) << "names are exact";
    EXPECT_FALSE(Sounds().Has("button"));
    EXPECT_TRUE(log.Contains("\"button\""));
    const std::vector<std::string> names = Sounds().Names();
    for (const Expect& e : kSounds)
        EXPECT_NE(std::find(names.begin(), names.end(), e.name), names.end()) << e.name;
}

TEST(EnginePitch, RevsOfAGearMapOntoOneOctave) {
    // Revs from 0 to 1 map onto pitch 1 to 2 in a straight line, and values outside are held at
    // the ends: -1 gives 1 and 3 gives 2.
    const float cases[][2] = {{0.0f, 1.0f}, {0.5f, 1.5f}, {1.0f, 2.0f}, {-1.0f, 1.0f}, {3.0f, 2.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(content::audio::EnginePitch(c[0]), c[1]) << c[0];
    EXPECT_FLOAT_EQ(content::audio::EnginePitchForRpm(content::audio::kEngineClipRpm), 1.0f);
    EXPECT_FLOAT_EQ(content::audio::EnginePitchForRpm(2.0f * content::audio::kEngineClipRpm), 2.0f);
    // At zero revs the pitch stops at a quarter and does not fall to nothing.
    EXPECT_FLOAT_EQ(content::audio::EnginePitchForRpm(0.0f), 0.25f);
}

}  // namespace

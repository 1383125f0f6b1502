/*
 * Checks what an AudioClip makes of the samples it is created from: frame count and length,
 * conversion from 16-bit values, and the mix down to mono. The clips are built in memory from data
 * whose results can be worked out by hand. Data that cannot be played must come back as null with
 * an error in the log.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

using namespace kv;

namespace {

TEST(AudioClip, DescribesItsSamples) {
    // Three seconds of stereo at 22050 Hz take 132300 floats; the one extra float is half a frame
    // and must not count.
    auto clip = AudioClip::Create("stereo", 2, 22050, std::vector<float>(22050 * 2 * 3 + 1, 0.25f));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "stereo");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 22050 * 3) << "the trailing half frame is dropped";
    EXPECT_FLOAT_EQ(clip->length(), 3.0f);
    auto other = AudioClip::Create("mono", 1, 8000, std::vector<float>(8, 0.0f));
    EXPECT_NE(clip->id(), other->id());
}

TEST(AudioClip, Int16SamplesReadBackAsFloats) {
    // The scale is 1/32768: 16384 gives 0.5 and -32768 gives exactly -1, while 32767 falls just
    // short of 1, hence the tolerance below.
    auto clip = AudioClip::Create("pcm", 1, 44100, std::vector<int16_t>{0, 16384, -32768, 32767});
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleType(), AudioClip::SampleType::Int16);
    const std::vector<float> data = clip->GetData();
    ASSERT_EQ(data.size(), 4u);
    EXPECT_FLOAT_EQ(data[1], 0.5f);
    EXPECT_FLOAT_EQ(data[2], -1.0f);
    EXPECT_NEAR(data[3], 1.0f, 1e-4f);
}

TEST(AudioClip, MonoMixAveragesTheChannels) {
    auto stereo = AudioClip::Create("s", 2, 44100, std::vector<float>{1.0f, 0.0f, -0.5f, -0.5f, 0.2f, 0.6f});
    EXPECT_EQ(stereo->MonoData(), (std::vector<float>{0.5f, -0.5f, 0.4f}));
    auto mono = AudioClip::Create("m", 1, 44100, std::vector<float>{0.1f, 0.2f});
    EXPECT_EQ(mono->MonoData(), (std::vector<float>{0.1f, 0.2f}));
}

TEST(AudioClip, UnplayableDataIsLoggedAndRefused) {
    Log::Capture log;
    EXPECT_EQ(AudioClip::Create("six", 6, 44100, std::vector<float>(60)), nullptr);
    EXPECT_EQ(AudioClip::Create("slow", 1, 10, std::vector<float>(60)), nullptr);
    // One float is less than a stereo frame, so this clip would have no frames at all.
    EXPECT_EQ(AudioClip::Create("empty", 2, 44100, std::vector<float>(1)), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("\"six\""));
}

}  // namespace

/*
 * Checks how an audio backend is chosen from facts about the machine, and what each kind of
 * backend reports once an AudioSystem is opened on it. The choice is tested on plain
 * AudioEnvironment values, so it needs no sound hardware. The null and loopback backends are then
 * opened directly, and the device backend only when the environment selects OpenAL's null driver.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

using namespace kv;

namespace {

// Headless wins over a sound server and over a chosen driver. Without it, a chosen driver, a sound
// server or a sound card is each enough on its own to open a device.
TEST(AudioBackendChoice, OpensADeviceOnlyWhenOneLooksPresentOrTheDriverIsChosen) {
    struct Case {
        const char* what;
        AudioEnvironment env;
        AudioBackend expected;
    } const cases[] = {
        {"bare machine", {}, AudioBackend::Null},
        {"headless with a sound server", {.headless = true, .soundServer = true}, AudioBackend::Null},
        {"headless with a chosen driver", {.headless = true, .alsoftDrivers = "null"}, AudioBackend::Null},
        {"driver chosen", {.alsoftDrivers = "null"}, AudioBackend::Device},
        {"sound server", {.soundServer = true}, AudioBackend::Device},
        {"sound card", {.alsaPlayback = true}, AudioBackend::Device},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseAudioBackend(c.env), c.expected) << c.what;
}

TEST(AudioBackendChoice, AHeadlessGameIsSilent) {
    EXPECT_EQ(AudioSystem::GameBackend(/*headless=*/true), AudioBackend::Null);
}

TEST(AudioSystemBackends, NullAndLoopbackOpenWithoutASoundCard) {
    Log::Capture log;
    AudioSystem none(AudioBackend::Null);
    EXPECT_EQ(none.backend(), AudioBackend::Null);
    EXPECT_EQ(none.sampleRate(), 0);
    EXPECT_TRUE(none.RenderLoopback(64).empty());

    AudioSystem loop(AudioBackend::Loopback, 22050);
    ASSERT_EQ(loop.backend(), AudioBackend::Loopback);
    EXPECT_EQ(loop.sampleRate(), 22050);
    const std::vector<float> silence = loop.RenderLoopback(64);
    // The output is interleaved stereo, so 64 frames make 128 floats.
    ASSERT_EQ(silence.size(), 128u);
    for (float v : silence) EXPECT_EQ(v, 0.0f);
}

}  // namespace

namespace {

TEST(AudioSystemBackends, TheDeviceBackendPlaysOnOpenALsNullDriver) {
    // The variable is read from the process environment, so a run outside ctest normally skips
    // this test and does not open real hardware.
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if (!drivers || std::string(drivers) != "null")
        GTEST_SKIP() << "needs ALSOFT_DRIVERS=null (as under ctest)";
    Log::Capture log;
    AudioSystem device(AudioBackend::Device);
    ASSERT_EQ(device.backend(), AudioBackend::Device);
    EXPECT_GT(device.sampleRate(), 0);
    EXPECT_TRUE(device.RenderLoopback(64).empty()) << "a real device renders on its own";
}

}  // namespace

/*
 * Exercises the logger from the call to the places a line can end up: scoped captures, a
 * replaceable sink and stderr. Each line carries a fixed prefix and its level, and the checks
 * compare that text exactly. The sink and the quiet flag outlive a single call, so the test that
 * changes them puts them back before it ends. The last test covers the assert macro, whose
 * behaviour depends on the build type.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kv {
namespace {

TEST(LogTest, CaptureRecordsLevelledLines) {
    Log::Capture capture;
    Log::Info("engine started");
    Log::Warning(std::string("texture missing: ") + "sky.png");
    // Mixed arguments are joined with no separator, so the spaces have to be in the literals.
    Log::Error("lap ", 3, " of ", 5, " lost at ", 1.5f, " s");
    Log::Info(std::string_view("a view"));
    Log::Warning(42);
    std::vector<std::string> lines = capture.lines();
    // Stops the test here on a wrong count, since the lines are indexed next.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "[korvane] INFO engine started");
    EXPECT_EQ(lines[1], "[korvane] WARNING texture missing: sky.png");
    EXPECT_EQ(lines[2], "[korvane] ERROR lap 3 of 5 lost at 1.5 s");
    EXPECT_EQ(lines[3], "[korvane] INFO a view");
    EXPECT_EQ(lines[4], "[korvane] WARNING 42");
    EXPECT_TRUE(capture.Contains("sky.png"));
    EXPECT_FALSE(capture.Contains("ground.png"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
    EXPECT_EQ(capture.Count(LogLevel::Error, "lap 3"), 1);
    // Level and text must both match: the only line with "lap" is an error, so the count for Info
    // is zero.
    EXPECT_EQ(capture.Count(LogLevel::Info, "lap"), 0);
    capture.Clear();
    EXPECT_TRUE(capture.lines().empty());
}

// An inner capture doesn't take lines away from the outer one, and its end leaves the outer one
// recording, so outer holds two lines.
TEST(LogTest, NestedCapturesAndScopeEnd) {
    Log::Capture outer;
    {
        Log::Capture inner;
        Log::Info("both");
        EXPECT_TRUE(inner.Contains("both"));
    }
    Log::Info("outer only");
    EXPECT_EQ(outer.lines().size(), 2u);
}

TEST(LogTest, QuietSilencesTheSinkButNotCaptures) {
    std::vector<std::string> sunk;
    Log::SetSink([&](LogLevel, const std::string& line) { sunk.push_back(line); });
    Log::Warning("to the sink");
    Log::SetQuiet(true);
    Log::Warning("dropped");
    {
        Log::Capture capture;
        Log::Warning("captured while quiet");
        EXPECT_TRUE(capture.Contains("captured while quiet"));
    }
    Log::SetQuiet(false);
    // An empty sink restores stderr, as the check below shows. It also has to happen before sunk
    // goes out of scope, because the lambda refers to it.
    Log::SetSink({});
    // Only the first warning arrived; neither line logged while quiet reached the sink.
    ASSERT_EQ(sunk.size(), 1u);
    EXPECT_EQ(sunk[0], "[korvane] WARNING to the sink");

    testing::internal::CaptureStderr();
    Log::Info("back on stderr");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[korvane] INFO back on stderr\n");
}

TEST(LogTest, LinesFromManyThreadsAreAllKept) {
    Log::Capture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Log::Info("thread ", t, " line ", i);
        });
    }
    // All writers must finish before counting: 8 threads times 200 lines gives 1600.
    for (auto& th : threads) th.join();
    EXPECT_EQ(capture.Count(LogLevel::Info, "thread"), 1600);
    EXPECT_TRUE(capture.Contains("thread 7 line 199"));
}

// Counts false results, which shows how often the macro evaluated its condition.
int failures = 0;
bool Check(bool ok) {
    if (!ok) ++failures;
    return ok;
}

// With NDEBUG a failed assert logs an error and carries on; otherwise it ends the process with the
// message.
TEST(LogTest, AssertLogsTheConditionAndMessage) {
#ifdef NDEBUG
    Log::Capture capture;
    KV_ASSERT(Check(1 + 1 == 3), "arithmetic is broken");
    KV_ASSERT(Check(true), "never shown");
    EXPECT_EQ(failures, 1);  // the condition is evaluated exactly once
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains("Check(1 + 1 == 3)"));
    EXPECT_TRUE(capture.Contains("arithmetic is broken"));
    EXPECT_TRUE(capture.Contains("LogTest.cpp"));
#else
    // The death test runs its statement in a child process, so failures doesn't change in this
    // one.
    EXPECT_DEATH(KV_ASSERT(Check(false), "programmer error"), "programmer error");
    KV_ASSERT(Check(true), "never shown");
#endif
}

}  // namespace
}  // namespace kv

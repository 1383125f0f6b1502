/*
 * Checks when coroutines and timed calls run, by reading a list of strings that the Steps
 * component appends to as it goes. Each test builds its own World, starts work on a Steps
 * component and advances simulated frames. The trace then shows which steps a given frame or span
 * of time has reached. The trace lives in the component, so it may be read only while that object
 * exists.
 */
#include <gtest/gtest.h>

#include "support/Recorder.h"

using namespace kv;

namespace {

class Steps : public Behaviour {
public:
    std::vector<std::string> trace;
    Routine Inner() {
        trace.push_back("inner-start");
        co_await WaitForSeconds{0.5f};
        trace.push_back("inner-end");
    }
    Routine Outer() {
        trace.push_back("outer-start");
        co_await NextFrame{};
        trace.push_back("frame " + std::to_string(Time::frameCount()));
        // Awaiting a Routine runs it at once as far as its own first wait, so "inner-start" lands
        // in the same frame as the "frame" entry. Outer goes on only when Inner has finished.
        co_await Inner();
        trace.push_back("outer-after-inner");
        co_await EndOfFrame{};
        trace.push_back("end-of-frame");
    }
    Routine Forever() {
        while (true) {
            co_await NextFrame{};
            trace.push_back("tick");
        }
    }
    void Later() { trace.push_back("later"); }
};

}  // namespace

TEST(Routine, RunsToItsFirstWaitAtOnceThenResumesByTheClock) {
    World w;
    auto* s = GameObject::Create("s")->AddComponent<Steps>();
    w.Frame(kvtest::kFrame);
    uint64_t startFrame = Time::frameCount();
    s->StartCoroutine(s->Outer());
    EXPECT_EQ(s->trace, (std::vector<std::string>{"outer-start"}));
    w.Frame(kvtest::kFrame);
    EXPECT_EQ(s->trace.back(), "inner-start");
    EXPECT_EQ(s->trace[1], "frame " + std::to_string(startFrame + 1));
    // 0.45 s falls short of the 0.5 s wait in Inner; the 0.1 s that follows brings the total to
    // 0.55 s and passes it.
    w.RunFor(0.45f);
    EXPECT_EQ(s->trace.back(), "inner-start");
    w.RunFor(0.1f);
    EXPECT_EQ(s->trace.back(), "end-of-frame");
    EXPECT_EQ(w.routineCount(), 0u);
}

TEST(Routine, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
    World w;
    auto* go = GameObject::Create("s");
    auto* s = go->AddComponent<Steps>();
    w.Frame(kvtest::kFrame);
    s->StartCoroutine(s->Forever());
    w.RunFor(0.1f);
    size_t ticks = s->trace.size();
    EXPECT_GT(ticks, 3u);
    go->SetActive(false);
    w.RunFor(0.1f);
    go->SetActive(true);
    w.RunFor(0.1f);
    // Comparing after the object is active again tells an ended routine from a paused one, which
    // would have added ticks here.
    EXPECT_EQ(s->trace.size(), ticks) << "deactivation ends the routine for good";

    auto h = s->StartCoroutine(s->Forever());
    w.RunFor(0.05f);
    s->StopCoroutine(h);
    size_t stopped = s->trace.size();
    w.RunFor(0.1f);
    EXPECT_EQ(s->trace.size(), stopped);

    s->StartCoroutine(s->Forever());
    Destroy(go);
    w.RunFor(0.1f);
    // The destroyed component must not be read any more, so only the world's own count is checked.
    EXPECT_EQ(w.routineCount(), 0u);
}

TEST(TimedCalls, InvokeCancelAndRepeat) {
    World w;
    auto* s = GameObject::Create("s")->AddComponent<Steps>();
    s->Invoke(&Steps::Later, 1.0f);
    EXPECT_TRUE(s->IsInvoking(&Steps::Later));
    w.RunFor(0.95f);
    EXPECT_TRUE(s->trace.empty());
    w.RunFor(0.1f);
    EXPECT_EQ(s->trace, (std::vector<std::string>{"later"}));
    EXPECT_FALSE(s->IsInvoking(&Steps::Later));

    s->trace.clear();
    s->InvokeRepeating(&Steps::Later, 0.0f, 0.25f);
    w.RunFor(1.0f);
    // Calls fall due at 0, 0.25, 0.5, 0.75 and perhaps 1.0 s, so four or five are expected; the
    // tolerance takes up frame rounding.
    EXPECT_NEAR(static_cast<int>(s->trace.size()), 4, 1);
    s->CancelInvoke(&Steps::Later);
    size_t n = s->trace.size();
    w.RunFor(1.0f);
    EXPECT_EQ(s->trace.size(), n);
}

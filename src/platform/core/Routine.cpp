/*
 * Runs coroutines by hand: an awaiter stores the kind of wait and its end in the promise, and
 * StepRoutine later checks that against the clock it is given and resumes the routine.
 * StartRoutine makes the first resume, then StepRoutine is called until it returns true. A
 * finished routine stays suspended at its end, so whoever holds its handle must still destroy it.
 */
#include "platform/core/Routine.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace kv {

void Routine::promise_type::unhandled_exception() {
    Log::Error("a routine threw an exception; the game does not use exceptions");
    std::abort();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool Routine::await_suspend(Handle parent) {
    // Ownership moves out of the awaited Routine, whose destructor would otherwise destroy a frame
    // that the parent still has to step.
    Handle child = Release();
    // The child runs at once up to its first wait, like a routine started from code.
    RoutineClock clock{Time::timeAsDouble(), Time::realtimeAsDouble(), Time::frameCount(), false};
    if (StartRoutine(child, clock)) {
        child.destroy();
        return false;  // finished without waiting: the parent goes straight on
    }
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = child;
    return true;
}

namespace {
bool WaitOver(Routine::promise_type& p, const RoutineClock& c) {
    switch (p.wait) {
        case WaitKind::None: return true;
        // A wait begun in frame 10 has resumeFrame 11 and ends at the first ordinary step from
        // frame 11 on. End-of-frame steps never end it.
        case WaitKind::NextFrame: return !c.endOfFrame && c.frame >= p.resumeFrame;
        // Waiting 0.5 seconds from time 2.0 gives resumeAt 2.5; the first ordinary step at or past
        // that resumes, so the wait can run slightly long.
        case WaitKind::ScaledTime: return !c.endOfFrame && c.scaledTime >= p.resumeAt;
        case WaitKind::RealTime: return !c.endOfFrame && c.realTime >= p.resumeAt;
        case WaitKind::EndOfFrame: return c.endOfFrame;
        case WaitKind::Until: return !c.endOfFrame && p.until && p.until();
        // StepRoutine handles child waits itself before asking here.
        case WaitKind::Child: return false;
    }
    return true;
}
}  // namespace

bool StartRoutine(Routine::Handle h, const RoutineClock& clock) {
    h.promise().wait = WaitKind::None;
    h.resume();
    return h.promise().done;
}

bool StepRoutine(Routine::Handle h, const RoutineClock& clock) {
    auto& p = h.promise();
    // Resuming a coroutine at its final suspend point is undefined, so a finished one is left
    // alone.
    if (p.done) return true;
    if (p.wait == WaitKind::Child) {
        // Recursion reaches the innermost routine first; while it still waits, every ancestor
        // stays suspended.
        if (!StepRoutine(p.child, clock)) return false;
        p.child.destroy();
        p.child = nullptr;
        p.wait = WaitKind::None;
        // The parent continues in the same step once its child has finished.
    } else if (!WaitOver(p, clock)) {
        return false;
    }
    // Cleared before resuming, because the routine may record its next wait during resume() and
    // clearing afterwards would erase it.
    p.wait = WaitKind::None;
    p.until = nullptr;
    h.resume();
    return p.done;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::ScaledTime;
    h.promise().resumeAt = Time::timeAsDouble() + seconds;
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::RealTime;
    h.promise().resumeAt = Time::realtimeAsDouble() + seconds;
}
void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::NextFrame;
    h.promise().resumeFrame = Time::frameCount() + 1;
}
void EndOfFrame::await_suspend(Routine::Handle h) const { h.promise().wait = WaitKind::EndOfFrame; }
void WaitUntil::await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitKind::Until;
    h.promise().until = condition;
}

}  // namespace kv

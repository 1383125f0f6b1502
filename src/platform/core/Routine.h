#pragma once
// Routines: C++20 coroutines owned by a behaviour.
//
//   Routine Blink() {
//       co_await WaitForSeconds{0.5f};   // scaled game clock
//       co_await NextFrame{};            // after Update of the next frame
//       co_await EndOfFrame{};           // after rendering of this frame
//       co_await WaitForSecondsRealtime{1.0f};
//       co_await OtherRoutine();         // runs the inner routine to its end
//   }
//   StartCoroutine(Blink());
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Coroutine.h"

namespace kv {

enum class WaitKind { None, NextFrame, ScaledTime, RealTime, EndOfFrame, Until, Child };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0.0;      // clock value at which a timed wait ends
        uint64_t resumeFrame = 0;   // frame from which a NextFrame wait ends
        std::function<bool()> until;
        CoHandle<promise_type> child;  // an inner routine this one waits for
        bool done = false;

        Routine get_return_object() { return Routine(CoHandle<promise_type>::from_promise(*this)); }
        suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(CoHandle<promise_type> h) noexcept { h.promise().done = true; }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = CoHandle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// Resumes the routine (and its innermost child first) if its wait is over. Returns true when the
// routine has finished. Used by the scheduler; exposed for tests.
struct RoutineClock {
    double scaledTime;
    double realTime;
    uint64_t frame;
    bool endOfFrame;
};
bool StepRoutine(Routine::Handle h, const RoutineClock& clock);
// Runs a freshly created routine up to its first wait.
bool StartRoutine(Routine::Handle h, const RoutineClock& clock);

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Handle returned by StartCoroutine so a routine can be stopped.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace kv

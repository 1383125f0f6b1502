#pragma once
// Runs every tween of a world once per frame, after Update, timed calls and routines.
//
// Rules the game relies on:
// - A tween created during a frame first moves on the next frame, so it never eats time that passed
//   before it existed.
// - The delay holds the start: a "to" or "by" tween reads its start when the delay is over (so it
//   picks up from wherever the object is then); a "from" tween jumps to its start at creation.
// - Each frame samples the curve at elapsed / time; the pass that reaches the end delivers the end
//   value exactly, then onComplete. A looping tween carries the surplus time into the next pass; a
//   ping-pong pass runs the same curve backwards and ends exactly on the start.
// - When a move, scale, rotate or colour tween begins its first pass, it stops the running tweens of
//   the same kind ("to" and "by" counting apart) on the same target, so the newest wins.
// - Tweens of destroyed objects are dropped silently; tweens of inactive objects wait.
// - Callbacks may start and stop tweens, the running one included.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/World.h"
#include "platform/tween/ITweenColorTarget.h"
#include "platform/tween/TweenArgs.h"
#include "platform/tween/TweenHandle.h"

namespace kv {

class TweenSystem final : public Subsystem {
public:
    enum class Kind { move, scale, rotate, value, color, alpha };
    enum class Mode {
        to,     // from the current value to `values`
        from,   // jump to `values` now, then back to the current value
        by,     // scale: current * values; rotate: current + values (degrees)
        range,  // from `from` to `values`, nothing read from the target
    };
    struct Request {
        Kind kind = Kind::value;
        Mode mode = Mode::range;
        GameObject* owner = nullptr;
        std::array<float, 4> values{};
        std::array<float, 4> from{};
        ITweenColorTarget* colorTarget = nullptr;
        std::function<void(const Color&)> colorSetter;
        TweenArgs args;
    };

    TweenSystem();
    ~TweenSystem() override;

    // The current world's system, added on first use. The application adds it at start-up; adding it
    // here is for tools and tests, and must not happen from inside another subsystem's callback.
    static TweenSystem* Current();
    // The current world's system, or null; never adds one.
    static TweenSystem* Find();

    TweenHandle Start(Request request);
    void Stop(TweenHandle handle);
    void Stop(const GameObject* owner);
    void StopByName(std::string_view name);
    // Tweens that have not finished, delayed and waiting ones included.
    int Count() const;
    int Count(const GameObject* owner) const;
    bool IsRunning(TweenHandle handle) const;

    void AfterUpdate() override;
    void OnSceneUnloading(Scene& scene) override;

private:
    struct Entry;
    // Erasing waits while any tween is being stepped, so callbacks never pull an entry from under us.
    struct StepGuard {
        explicit StepGuard(TweenSystem& system) : s(system) { ++s.stepDepth_; }
        ~StepGuard();
        TweenSystem& s;
    };

    bool Validate(Request& request) const;
    void Step(Entry& e, double dt);
    void Begin(Entry& e);
    void FinishPass(Entry& e);
    void Apply(Entry& e, double s);
    void ApplyExact(Entry& e);
    void Write(Entry& e, const std::array<float, 4>& v);
    std::array<float, 4> Read(const Entry& e) const;
    void StopConflicts(const Entry& e);
    bool Alive(const Entry& e) const;
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int stepDepth_ = 0;
    bool needsCompact_ = false;
};

}  // namespace kv

#pragma once
// The per-frame callback of a tween. Value tweens pass the current value; the other tweens pass the
// eased progress (0 at the start, 1 at the end), which callers that only want a tick can ignore:
// both `[](float v) {...}` and `[] {...}` are accepted.
#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace kv {

class TweenUpdateCallback {
public:
    TweenUpdateCallback() = default;
    TweenUpdateCallback(std::nullptr_t) {}
    template <class F>
    requires std::invocable<F&, float> &&
        (!std::same_as<std::decay_t<F>, TweenUpdateCallback>)TweenUpdateCallback(F f)
        : fn_(std::move(f)) {}
    template <class F>
    requires std::invocable<F&> &&(!std::invocable<F&, float>)TweenUpdateCallback(F f) {
        if constexpr (std::is_constructible_v<bool, F&>) {
            if (!static_cast<bool>(f)) return;  // an empty std::function stays empty
        }
        fn_ = [g = std::move(f)](float) mutable { g(); };
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(float value) const {
        if (fn_) fn_(value);
    }

private:
    std::function<void(float)> fn_;
};

}  // namespace kv

#pragma once
// The one place that includes the compiler's coroutine support, so a port to a toolchain that only
// has <experimental/coroutine> changes this file alone.
#include <coroutine>

namespace kv {
template <class P = void>
using CoHandle = std::coroutine_handle<P>;
using std::suspend_always;
using std::suspend_never;
}  // namespace kv

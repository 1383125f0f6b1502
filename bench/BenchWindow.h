#pragma once
// One headless window for a whole benchmark program (the window picks SDL's offscreen driver by
// itself when there is no display). Null, with the benchmark skipped, when none can be made.
#include <benchmark/benchmark.h>

#include <optional>

#include "platform/render/Window.h"

inline kv::Window* SharedHeadlessWindow(benchmark::State& state) {
    static std::optional<kv::WindowResult> window;
    if (!window) {
        kv::WindowOptions o;
        o.headless = true;
        window = kv::Window::Create(o);
    }
    if (!window->ok()) {
        state.SkipWithError(window->error.c_str());
        return nullptr;
    }
    return window->window.get();
}

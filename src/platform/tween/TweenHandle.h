#pragma once
#include <cstdint>

namespace kv {

// Names one started tween; the empty handle (id 0) names none.
struct TweenHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TweenHandle&) const = default;
};

}  // namespace kv

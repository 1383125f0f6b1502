#pragma once
// A vertex of geometry built on the CPU each frame (particles, 3-D text, UI).
#include "platform/math/Color32.h"

namespace kv {

struct StreamVertex {
    float x, y, z;
    float u, v;
    Color32 color;
};

}  // namespace kv

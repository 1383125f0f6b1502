#pragma once
// A drop shadow (or a four-way outline) under the UI graphic on the same object: titles, buttons
// and panels that must read on a busy, bright background.
#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace kv {

class UiShadow final : public Component {
public:
    UiShadow() { typeName_ = "UiShadow"; }
    Color effectColor{0.0f, 0.0f, 0.0f, 0.45f};
    Vector2 effectDistance{3.0f, -3.0f};  // canvas units
    bool outline = false;                 // four copies around the graphic instead of one below
};

}  // namespace kv

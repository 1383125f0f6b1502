#pragma once
// Clips the drawing and the pointer hits of everything below its object to the object's rect
// (the viewport of a scroll view, so that scrolled-away buttons cannot be pressed).
#include "platform/core/Component.h"

namespace kv {

class RectMask2D final : public Component {
public:
    RectMask2D() { typeName_ = "RectMask2D"; }
};

}  // namespace kv

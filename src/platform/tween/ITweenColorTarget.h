#pragma once
// Something whose colour a colour or alpha tween can drive: UI widgets, materials. Implementers that
// are engine objects (components, materials) are tracked, so a tween stops when they are destroyed.
#include "platform/math/Color.h"

namespace kv {

class ITweenColorTarget {
public:
    virtual ~ITweenColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& color) = 0;
};

}  // namespace kv

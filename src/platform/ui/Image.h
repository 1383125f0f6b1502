#pragma once
// A picture (or a plain coloured quad when it has no sprite). Filled images show a part of the
// picture: fillAmount of it, revealed along fillMethod from fillOrigin (a gauge or a radial timer).
#include <string>

#include "platform/ui/Graphic.h"

namespace kv {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 corners
    // 0 bottom-left to 3 bottom-right clockwise; Radial180 and Radial360 edges 0 bottom, 1 left,
    // 2 top, 3 right.

    Image() { typeName_ = "Image"; }
    explicit Image(std::string spriteName) : Image() { sprite = std::move(spriteName); }

    std::string sprite;  // name the renderer resolves; empty draws the colour alone
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number counts as 0.
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

}  // namespace kv

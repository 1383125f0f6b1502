#pragma once
// A texture drawn as it is (a camera's render target, a generated picture), with the part of it
// to show given in uvRect.
#include <cstdint>

#include "platform/ui/Graphic.h"

namespace kv {

class RawImage : public Graphic {
public:
    RawImage() { typeName_ = "RawImage"; }

    uint64_t texture = 0;                 // handle from the renderer; 0 draws the colour alone
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // texture coordinates, 0..1 across the texture
};

}  // namespace kv

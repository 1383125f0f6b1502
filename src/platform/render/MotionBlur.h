#pragma once
// Camera effect: each shown frame keeps a share of the frames before it, streaking fast motion
// (the nitro rush). Sits on a screen camera's object; off while disabled or at amount 0.
#include "platform/core/Component.h"

namespace kv {

class MotionBlur final : public Component {
public:
    MotionBlur() { typeName_ = "MotionBlur"; }
    float blurAmount = 0.0f;  // 0..1, clamped to 0.92 when drawn so the picture never freezes
};

}  // namespace kv

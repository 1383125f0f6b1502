#pragma once
// The theme pop-up's lock breaking: shows its frames on an image one after another, animspeed
// seconds each, and starts over until it rests on the broken lock (the sprite "16").
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"

class LockBreakAnim : public kv::Behaviour {
public:
    static constexpr const char* kBrokenSprite = "16";

    kv::Ref<kv::Image> thisImg;
    std::vector<std::string> brakeSprite;  // the frames in playing order
    float animspeed = 0.05f;               // seconds per frame

    void OnEnable() override;
    kv::Routine StartAnim();
};

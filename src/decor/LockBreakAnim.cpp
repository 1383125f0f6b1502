#include "decor/LockBreakAnim.h"

void LockBreakAnim::OnEnable() {
    StartCoroutine(StartAnim());
}

kv::Routine LockBreakAnim::StartAnim() {
    // No frames: nothing to play (and nothing that would ever wait).
    while (thisImg && !brakeSprite.empty() && thisImg->sprite != kBrokenSprite) {
        for (const std::string& frame : brakeSprite) {
            if (!thisImg) co_return;
            thisImg->sprite = frame;
            co_await kv::WaitForSeconds{animspeed};
        }
        // Every pass yields at least one frame, even with no time per frame.
        co_await kv::NextFrame{};
    }
}

#pragma once
// The race scene's controller.
#include "platform/core/Behaviour.h"

class RaceManager : public kv::Behaviour {
public:
    static kv::Ref<RaceManager> instance;
    // True once the player's race has ended; the HUD then stops choosing rider animations.
    static bool StopAnims;
};

#pragma once
// The race scene's HUD controller.
#include "platform/core/Behaviour.h"

class RaceUI : public kv::Behaviour {
public:
    static kv::Ref<RaceUI> instance;
    // True while the player's bike rolls backwards.
    static bool Backmoving;
};

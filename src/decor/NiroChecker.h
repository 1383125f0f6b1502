#pragma once
// Keeps its object (the nitro hint) only in career level 1.
#include "platform/core/Behaviour.h"

class NiroChecker : public kv::Behaviour {
public:
    void Awake() override;
};

#pragma once
// A trigger volume of the track where the computer riders slow down: inside it they aim for
// targetSpeed instead of their top speed. The track puts one on each trigger before a tight bend.
#include "platform/core/Component.h"

class BrakeZone : public kv::Component {
public:
    float targetSpeed = 100.0f;  // in the bikes' speed unit
};

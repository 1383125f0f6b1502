#pragma once
// The rider's animator as the bike sees it: named triggers and a playback speed. Until the art kit's
// animator is connected this component only remembers what it was asked; a real animator derives from
// it (or forwards from OnTrigger/OnSpeed) and keeps the same calls.
#include <string>
#include <vector>

#include "platform/core/Component.h"

class RiderAnimator : public kv::Component {
public:
    void SetTrigger(const std::string& name) {
        triggers.push_back(name);
        OnTrigger(name);
    }
    void SetSpeed(float s) {
        speed = s;
        OnSpeed(s);
    }

    float speed = 1.0f;                 // playback speed
    std::vector<std::string> triggers;  // every trigger fired, in order

protected:
    virtual void OnTrigger(const std::string&) {}
    virtual void OnSpeed(float) {}
};

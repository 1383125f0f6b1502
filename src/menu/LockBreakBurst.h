#pragma once
// The breaking lock of a newly opened theme: each time it is shown it swells and fades away, so
// the theme's picture is clear again once the lock has broken.
#include "platform/core/Behaviour.h"
#include "platform/math/Math.h"

class LockBreakBurst : public kv::Behaviour {
public:
    float time = 0.7f;                     // seconds from shown to gone
    kv::Vector3 growth{1.6f, 1.6f, 1.0f};  // scale reached as it vanishes, times its rest scale

    void OnEnable() override;
    void OnDisable() override;

private:
    void ToRest();

    bool restTaken_ = false;
    kv::Vector3 rest_ = kv::Vector3::one;
};

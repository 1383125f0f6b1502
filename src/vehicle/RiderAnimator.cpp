/*
 * Records each request first, then passes it on if an animator is set.
 */
#include "vehicle/RiderAnimator.h"

void RiderAnimator::SetTrigger(const std::string& name) {
    triggers.push_back(name);
    if (animator) animator->SetTrigger(name);
}

void RiderAnimator::SetSpeed(float s) {
    speed = s;
    if (animator) animator->SetSpeed(s);
}

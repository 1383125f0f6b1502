#pragma once
// What a watched video pays into. The race HUD's results panel sits above the ads folder, so it
// implements this interface and the payment finds the live one in the scene.
class IDoubleRewardTarget {
public:
    virtual ~IDoubleRewardTarget() = default;
    // Doubles the race's reward; returns false when this race's offer has already been paid.
    virtual bool OnDoubleRewardSuccess() = 0;
};

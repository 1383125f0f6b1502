#pragma once
// What the HUD reads of a racer's drift scorer. The drift point controller on the racer's object
// implements it; the HUD finds it there, so neither includes the other.
class IDriftScore {
public:
    virtual ~IDriftScore() = default;
    virtual float TotalDriftPoints() const = 0;
    virtual float CurrentDriftPoints() const = 0;
    virtual int DriftMultiplier() const = 0;
};

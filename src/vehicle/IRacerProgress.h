#pragma once
// What the riders read of a racer's progress record. The race's racer record implements it; the
// computer rider finds it on its own object, and its sensors tell racers from scenery by looking for
// it on a hit object's root.
namespace kv {
class Transform;
}

class IRacerProgress {
public:
    virtual ~IRacerProgress() = default;
    // The point of the racing line the racer heads for (its tracker point); null while the racer
    // has no route.
    virtual kv::Transform* RouteTarget() const = 0;
    virtual bool FinishedRace() const = 0;
    virtual bool KnockedOut() const = 0;
};

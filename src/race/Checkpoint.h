#pragma once
// A gate of the track: a trigger volume below the race manager's checkpoint container. A speed trap
// measures the racer's speed in a speed-trap race; a time checkpoint adds time to the racer's
// count-down clock in a checkpoint race.
#include "platform/core/Component.h"

enum class CheckpointType {
    Speedtrap = 0,
    TimeCheckpoint = 1,
};

class Checkpoint : public kv::Component {
public:
    CheckpointType checkpointType = CheckpointType::Speedtrap;
    float timeToAdd = 10.0f;  // seconds
};

#pragma once
// One row of a standings table. The parent of `position` is the row's container (shown or hidden as
// a whole); on a starting-grid row the parent of `name` carries the row's background image.
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

struct RacerInfoUI {
    kv::Ref<kv::Text> position, name, vehicleName, bestLapTime, totalTime;
};

#pragma once
// The device facts the graphics rules look at. The platform fills them; tests make their own.
#include <string>

struct DeviceInfo {
    int processorCount = 4;
    std::string deviceModel;  // e.g. "samsung SM-A515F"; matched case-sensitively
    int systemMemoryMB = 4096;
};

#pragma once
// What the graphics rules need to know about the device, read from SDL and the system.
#include <string>

namespace kv {

struct DeviceFacts {
    int processorCount = 1;
    std::string deviceModel;  // maker and model as the system names them, e.g. "samsung SM-A515F"
    int systemMemoryMB = 0;
};

// Processor count and memory from SDL; the model from the system's hardware description (the
// firmware's vendor and product on a PC, the device tree on a board), else the platform's name.
DeviceFacts ReadDeviceFacts();

}  // namespace kv

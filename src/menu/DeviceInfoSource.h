#pragma once
// Where the menu's graphics rules get the device facts: the system's (read once per run), unless a
// test has put its own in place.
#include <optional>

#include "state/DeviceInfo.h"

class DeviceInfoSource {
public:
    static DeviceInfo Get();
    static void Override(const DeviceInfo& device);
    static void ClearOverride();

    // Puts a device in place for the life of the object.
    class Scoped {
    public:
        explicit Scoped(const DeviceInfo& device) { Override(device); }
        ~Scoped() { ClearOverride(); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;
    };

private:
    static std::optional<DeviceInfo> override_;
};

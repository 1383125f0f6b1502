/*
 * Get answers with the override while one is set, and otherwise with the system facts, which are
 * read on the first call that needs them and kept, so clearing the override brings back that same
 * reading.
 */
#include "menu/DeviceInfoSource.h"

#include "platform/app/DeviceFacts.h"

std::optional<DeviceInfo> DeviceInfoSource::override_;

DeviceInfo DeviceInfoSource::Get() {
    if (override_) return *override_;
    static const DeviceInfo system = [] {
        kv::DeviceFacts f = kv::ReadDeviceFacts();
        return DeviceInfo{f.processorCount, f.deviceModel, f.systemMemoryMB};
    }();
    return system;
}

void DeviceInfoSource::Override(const DeviceInfo& device) {
    override_ = device;
}

void DeviceInfoSource::ClearOverride() {
    override_.reset();
}

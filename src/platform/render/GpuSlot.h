#pragma once
// Where a mesh or texture keeps its copy on the graphics card. The backend that made the copy
// defines what it holds; a copy of the asset starts without one, and a version number tells the
// backend when the asset changed since the upload.
#include <cstdint>
#include <memory>

namespace kv {

class GpuResource {
public:
    virtual ~GpuResource() = default;
    uint64_t uploadedVersion = 0;
    uint64_t backendId = 0;  // which device made it (a serial, never reused); another uploads its own
};

class GpuSlot {
public:
    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) { return *this; }
    GpuResource* get() const { return resource_.get(); }
    void reset(std::unique_ptr<GpuResource> r) const { resource_ = std::move(r); }

private:
    mutable std::unique_ptr<GpuResource> resource_;
};

}  // namespace kv

/*
 * Gives each object a fresh id and handle block, clears the block on destruction, and points
 * copied Refs at copied objects.
 */
#include "platform/core/Object.h"

namespace kv {

namespace {
int nextInstanceId = 1;
}

CloneContext* CloneContext::current = nullptr;

Object::Object() : instanceId_(nextInstanceId++), handle_(std::make_shared<ObjectHandle>()) {
    handle_->ptr = this;
}

Object::Object(const Object&) : Object() {}

Object::~Object() { handle_->ptr = nullptr; }

void CloneContext::Remap() {
    for (RefBase* r : refs) {
        auto it = map.find(r->handle());
        // A target outside the copied hierarchy has no entry, so its Ref keeps pointing at the
        // original.
        if (it != map.end()) r->Retarget(it->second->Handle());
    }
    refs.clear();
}

}  // namespace kv

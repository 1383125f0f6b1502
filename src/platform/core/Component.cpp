/*
 * Answers a component's questions about its owner and passes changes of the enabled flag on to the
 * World. A component without a GameObject gets neutral answers: null, an empty text or false.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace kv {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return gameObject_ ? gameObject_->name : none;
}

const std::string& Component::tag() const {
    static const std::string none;
    return gameObject_ ? gameObject_->tag : none;
}

bool Component::CompareTag(const std::string& t) const { return gameObject_ && gameObject_->tag == t; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyRequested_;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // Stored before RefreshLive, so isActiveAndEnabled() already gives the new answer there.
    enabled_ = on;
    RefreshLive();
}

void Component::RefreshLive() {
    if (gameObject_ && World::Current()) World::Current()->RefreshLiveness(gameObject_);
}

const char* Component::TypeName() const { return typeName_; }

}  // namespace kv

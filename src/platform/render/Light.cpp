/*
 * Lists a light in the render registry while it is enabled; the destructor also removes its
 * pointer.
 */
#include "platform/render/Light.h"

#include "platform/core/World.h"
#include "platform/render/RenderRegistry.h"

namespace kv {

Light::~Light() {
    RenderRegistry<Light>::Remove(this);
}
void Light::OnEnable() {
    RenderRegistry<Light>::Add(this, World::Current());
}
void Light::OnDisable() {
    RenderRegistry<Light>::Remove(this);
}

}  // namespace kv

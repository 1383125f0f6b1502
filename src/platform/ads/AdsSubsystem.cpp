#include "platform/ads/AdsSubsystem.h"

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdNetworks.h"

namespace kv::ads {

AdsSubsystem::AdsSubsystem() : queue_(std::make_shared<AdMainThreadQueue>()) {}

AdsSubsystem& AdsSubsystem::Install(World& world) {
    if (auto* existing = world.GetSubsystem<AdsSubsystem>()) return *existing;
    return *world.AddSubsystem<AdsSubsystem>();
}

AdsSubsystem* AdsSubsystem::Find() {
    World* w = World::Current();
    return w ? w->GetSubsystem<AdsSubsystem>() : nullptr;
}

// The events raised since the last frame first, then the network's clock: what falls due now is
// raised on its thread during this frame and heard at the start of the next, without any waiting.
void AdsSubsystem::BeginFrame() {
    queue_->Drain();
    if (auto network = CurrentNetwork()) network->Tick(world->time.realtime);
}

void AdsSubsystem::EndFrame() {
    pause_.EndFrame();
}

}  // namespace kv::ads

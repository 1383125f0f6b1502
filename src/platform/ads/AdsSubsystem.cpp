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

void AdsSubsystem::BeginFrame() {
    if (auto network = CurrentNetwork()) network->Tick(world->time.realtime);
    queue_->Drain();
}

void AdsSubsystem::EndFrame() {
    pause_.EndFrame();
}

}  // namespace kv::ads

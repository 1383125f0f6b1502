#pragma once
// The rider: a low-poly figure in leathers and helmet on named bones, posed by an Animator whose
// triggers are the ones the race code fires: "BackWardAnim", "leanrightAnim", "leanleftAnim",
// "OneLegControlAnim", "startfromzeroAnim", "driveloopanim" and the celebrations "actA", "actB",
// "actC". Bones: Hips > Torso > Head, ArmL > ForearmL, ArmR > ForearmR; Hips > LegL > ShinL,
// LegR > ShinR. The rider's origin is the hip point; put it on a bike's Seat.
#include <memory>
#include <string>
#include <vector>

#include "content/BikeModels.h"
#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"

namespace content {

struct RiderParts {
    kv::GameObject* root = nullptr;  // carries the Animator
    kv::Animator* animator = nullptr;
    std::shared_ptr<kv::Material> material;  // suit: main texture = a RiderSuitTexture
    kv::GameObject* hips = nullptr;
    kv::GameObject* torso = nullptr;
    kv::GameObject* head = nullptr;
};

// Builds a rider named "Rider" under parent. A null material makes one with suit 0.
RiderParts BuildRider(kv::GameObject* parent, RiderPosture posture,
                      std::shared_ptr<kv::Material> material = nullptr);
std::shared_ptr<kv::Material> MakeRiderMaterial(int suitIndex);
// The pose set for a way of sitting; shared by every rider that sits so.
std::shared_ptr<const kv::AnimatorController> RiderController(RiderPosture posture);
const std::vector<std::string>& RiderTriggers();

// A bike with its rider on the seat.
struct BikeWithRider {
    BikeParts bike;
    RiderParts rider;
};
BikeWithRider BuildBikeWithRider(int bikeIndex, kv::GameObject* parent,
                                 std::shared_ptr<kv::Material> riderMaterial = nullptr,
                                 const BikeModelOptions& options = {});

}  // namespace content

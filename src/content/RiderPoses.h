#pragma once
// The rider's poses and animation clips, per way of sitting (internal to the art kit).
#include <memory>

#include "content/BikeStyles.h"
#include "platform/core/GameObject.h"
#include "platform/render/AnimatorController.h"

namespace content {

std::shared_ptr<kv::AnimatorController> MakeRiderController(RiderPosture posture);
// Puts the bones under the rider root straight into the riding pose.
void ApplyBasePose(kv::GameObject& riderRoot, RiderPosture posture);

}  // namespace content

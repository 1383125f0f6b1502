#pragma once
// Marks a viewpoint node on a bike for the player camera's cycle. `FirstPerson` lets the player look
// around from it; any other mode is a rigid viewpoint.
#include "camera/CameraMode.h"
#include "platform/core/Component.h"

class ChildCameraPosition : public kv::Component {
public:
    CameraMode mode = CameraMode::Fixed;
};

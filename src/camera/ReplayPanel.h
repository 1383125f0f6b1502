#pragma once
// Keeps the replay's widgets in step with the viewer: the replay panel shows while a replay is
// watched, its progress bar follows ReplayPercent, and the button that opens the replay shows after
// the race has ended with something recorded (the results panels will call ViewReplay themselves).
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

class ReplayPanel : public kv::Behaviour {
public:
    kv::Ref<kv::GameObject> replayPanel;
    kv::Ref<kv::GameObject> viewButton;
    kv::Ref<kv::Image> progressBar;

    void Update() override;
};

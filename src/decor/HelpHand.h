#pragma once
// A tutorial hand, with a darkening overlay, shown on the first visit of its screen and never
// again: the first showing saves "showHelpHand" followed by tutorialNum.
#include "platform/core/Behaviour.h"

class HelpHand : public kv::Behaviour {
public:
    int tutorialNum = 0;
    kv::Ref<kv::GameObject> BlackImage;  // the overlay shown with the hand
    kv::Ref<kv::GameObject> handObj;     // the hand: always this object's first child

    void Awake() override;
};

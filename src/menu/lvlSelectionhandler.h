#pragma once
// The level strip of the track panel: 20 level buttons of the chosen theme with their labels and
// lock captions, scrolled so that the newest open level is in view, whose button alone plays its
// attention animation.
#include "platform/core/Behaviour.h"

class lvlSelectionhandler : public kv::Behaviour {
public:
    static kv::Ref<lvlSelectionhandler> mee;

    // The strip; child i is the button of level i + 1. Parts of a button by child position: 4 the
    // play button (its child 0 the caption), 6 level, 7 race type, 8 laps, 9 opponents, 10 reward.
    kv::Ref<kv::GameObject> ALlLevelObj;

    static constexpr int kLevels = 20;
    static constexpr float kStripY = 30.0f;  // canvas units

    void Awake() override;
    void OnEnable() override;

    // Refills the strip for ModeSelectionHandler::CurrentMode (the menu calls it on every showing).
    void Open();

    // The strip's x for a stored level count; false when that count leaves the strip where it is.
    static bool StripXFor(int unlockedCount, float* x);
};

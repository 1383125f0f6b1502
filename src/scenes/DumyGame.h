#pragma once
// "DumyGame": the advert test panel, one button per advert operation, named after its handler.
// Opened straight from the command line (--scene DumyGame) it brings its own advert configuration
// and ad manager, since the boot scene that normally provides them has not run.
#include <string>

#include "platform/core/Behaviour.h"

namespace kv {
class Scene;
class Text;
}  // namespace kv

class DumyGame : public kv::Behaviour {
public:
    void ButtonShowBanner();
    void ButtonHideBanner();
    void ButtonShowInterestitial();
    void ButtonShowRewardVideo();
    void ButtonShowMediumBanner();
    void ButtonHideMediumBanner();

    // The manager's state, refreshed every frame for whoever tests by hand.
    kv::Ref<kv::Text> adStatus;
    void Update() override;
    static std::string StatusText();
};

void BuildDumyGame(kv::Scene& scene);

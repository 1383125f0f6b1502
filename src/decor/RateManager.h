#pragma once
// Opens the game's store page when its button is pressed.
#include <string>

#include "platform/core/Behaviour.h"

class RateManager : public kv::Behaviour {
public:
    static kv::Ref<RateManager> instance;
    std::string androidAppStoreUrl;

    void Awake() override { instance = this; }
    void rateGame();
};

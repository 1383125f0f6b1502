#pragma once
// The day/night switch: each start of a scene carrying it shows a night or a day sky, alternating
// between runs ("Skybox": 1 after a night, 2 after a day). An odd i turns it off for the scene.
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"

class env : public kv::Behaviour {
public:
    std::vector<std::shared_ptr<kv::Material>> NightSkyBox, DaySkyBox;
    int i = 0;

    void Awake() override { NightDayConvert(); }
    void NightDayConvert();
};

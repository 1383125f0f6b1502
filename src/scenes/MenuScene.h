#pragma once
// The menu scene "KorvaneMenu": the showroom with the garage's bikes on a turntable, and every menu
// screen (main, mode selection, themes, garage, customise, level strip, settings, prompt, fade).
#include <memory>

#include "menu/MenuCatalogues.h"

namespace kv {
class Scene;
}

void BuildMenuScene(kv::Scene& scene, const MenuCatalogues& data);

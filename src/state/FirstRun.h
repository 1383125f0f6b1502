#pragma once
// The defaults the menu writes on its start-up, each only under its condition, and the graphics
// level rules of a first run and of a settings reset.
#include <functional>

#include "state/DeviceInfo.h"

namespace FirstRun {

// Times the saved graphics level was applied in this run; the menu knows it as MenuManager::Mcount.
extern int graphicLevelApplications;

// More than 3 processors: 3; exactly 3: 2; exactly 2: 1; fewer: 0. A "samsung" model with 3 or more
// processors gets 2.
int FirstRunGraphicLevel(const DeviceInfo& device);
// The processor rule again, but a "samsung" model with 1001 MB or more gets 1.
int ResetGraphicLevel(const DeviceInfo& device);

// Steps 1 to 6 of the menu start-up, in order: currency, control type, the one-time sensitivity
// defaults, the graphics level, applying it once per run (applyQuality gets the level), and the
// unlock counts. Ownership and track reconciliation follow in the menu.
void WriteDefaults(const DeviceInfo& device, const std::function<void(int)>& applyQuality);

}  // namespace FirstRun

#include "hud/RaceUI.h"

kv::Ref<RaceUI> RaceUI::instance;
bool RaceUI::Backmoving = false;

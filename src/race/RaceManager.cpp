#include "race/RaceManager.h"

kv::Ref<RaceManager> RaceManager::instance;
bool RaceManager::StopAnims = false;

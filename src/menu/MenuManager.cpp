#include "menu/MenuManager.h"

kv::Ref<MenuManager> MenuManager::mee;
int MenuManager::CurrentLevel = 1;
int MenuManager::CurrentLevelReward = 1;
bool MenuManager::ComingForLevels = false;
bool MenuManager::ComingForMode = false;
int MenuManager::Mcount = 0;

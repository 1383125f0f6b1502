/*
 * Checks the values the static members of the menu, mode and loading classes start with; nothing
 * here resets them, so it must run before other code in the process writes them.
 */
#include <gtest/gtest.h>

#include "flow/LoadingScene.h"
#include "menu/MenuManager.h"
#include "menu/ModeSelectionHandler.h"

// The statics shared between scenes, before any scene has run.
TEST(SharedStatics, StaticsStartAtTheirInitialValues) {
    EXPECT_EQ(MenuManager::CurrentLevel, 1);
    EXPECT_EQ(MenuManager::CurrentLevelReward, 1);
    EXPECT_FALSE(MenuManager::ComingForLevels);
    EXPECT_FALSE(MenuManager::ComingForMode);
    EXPECT_EQ(ModeSelectionHandler::CurrentMode, 1);
    EXPECT_FALSE(ModeSelectionHandler::ModeCheck);
    EXPECT_EQ(LoadingScene::NextScene, "");
    EXPECT_FALSE(MenuManager::mee);
}

#include "menu/ModeSelectionHandler.h"

#include "platform/prefs/PlayerPrefs.h"
#include "state/PrefKeys.h"

kv::Ref<ModeSelectionHandler> ModeSelectionHandler::mee;
int ModeSelectionHandler::CurrentMode = 1;
bool ModeSelectionHandler::ModeCheck = false;

int ModeSelectionHandler::beachThemeUnlockedIndex() { return kv::PlayerPrefs::GetInt(Keys::kUnlockedPopupIndex, 0); }
void ModeSelectionHandler::SetbeachThemeUnlockedIndex(int v) { kv::PlayerPrefs::SetInt(Keys::kUnlockedPopupIndex, v); }
int ModeSelectionHandler::cityThemeUnlockedIndex() {
    return kv::PlayerPrefs::GetInt(Keys::kCityThemeUnlockedIndex, 0);
}
void ModeSelectionHandler::SetcityThemeUnlockedIndex(int v) {
    kv::PlayerPrefs::SetInt(Keys::kCityThemeUnlockedIndex, v);
}

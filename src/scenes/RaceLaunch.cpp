/*
 * Holds one launch request for the whole process and plays it once through the menu. ArmRaceLaunch
 * stores it, AddRaceLauncherIfArmed puts a launcher into the menu scene while it is still armed,
 * and the launcher's Update disarms it, sets the mode statics and track list, then calls the
 * menu's play method. Theme and level outlast the disarming, so ArmedRaceChoice still answers
 * afterwards.
 */
#include "scenes/RaceLaunch.h"

#include "menu/MenuManager.h"
#include "menu/ModeSelectionHandler.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

struct Launch {
    bool armed = false;
    std::string theme;
    int level = 0;
};

Launch& Pending() {
    static Launch launch;
    return launch;
}

int ModeOf(const std::string& theme) {
    if (theme == "beach") return 2;
    if (theme == "city") return 3;
    return 1;
}

// Waits for the menu controller to have started, then plays the chosen level once.
class RaceLauncher : public kv::Behaviour {
public:
    void Update() override {
        MenuManager* menu = MenuManager::mee.get();
        if (!menu || !Pending().armed) return;
        // Cleared before the level is checked, so a rejected level is warned about once, not on
        // every frame.
        Pending().armed = false;
        const Launch& l = Pending();
        if (l.theme == "freeride") {
            ModeSelectionHandler::ModeCheck = true;
            menu->FreeModePlay(0);
            return;
        }
        const int mode = ModeOf(l.theme);
        ModeSelectionHandler::ModeCheck = false;
        ModeSelectionHandler::CurrentMode = mode;
        std::vector<MenuTrack>& list = mode == 2   ? menu->menuBeachTracks()
                                       : mode == 3 ? menu->menuCityTracks()
                                                   : menu->menuTracks();
        // Levels count from 1: in a list of 20, level 20 opens index 19, while 0 and 21 are
        // refused.
        if (l.level < 1 || l.level > static_cast<int>(list.size())) {
            kv::Log::Warning("--race: the " + l.theme + " career has no level " + std::to_string(l.level));
            return;
        }
        menu->TempTracks = &list;
        // Opened for this start only; the saved unlock counts stay as they are.
        list[static_cast<size_t>(l.level - 1)].unlocked = true;
        menu->Play(l.level);
    }
};

}  // namespace

void ArmRaceLaunch(const std::string& theme, int level) {
    Pending() = {true, theme, level};
}

bool ArmedRaceChoice(std::string* theme, int* level) {
    // Tests the theme, not the armed flag, which a launch clears. On false the caller's values
    // stay untouched.
    if (Pending().theme.empty()) return false;
    *theme = Pending().theme;
    *level = Pending().level;
    return true;
}

void AddRaceLauncherIfArmed(kv::Scene&) {
    if (!Pending().armed) return;
    kv::GameObject::Create("RaceLauncher")->AddComponent<RaceLauncher>();
}

#pragma once
// What the race control calls above itself. The HUD, the race cameras and the pause panel live in
// higher folders: each implements one of these interfaces on a behaviour of the race scene, and the
// race finds the live one by looking for the interface (so nothing has to register). The menu's
// shared statics (current level, theme, reward) are reached through CareerLink, whose hooks the
// game's set-up installs; an empty hook reads as the static's initial value.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"

// The race HUD (RaceUI).
class IRaceHud {
public:
    virtual ~IRaceHud() = default;
    // The countdown label: "3", "2", "1", "GO!" or empty.
    virtual void SetCountDownText(const std::string& value) = 0;
    // Shows the panels of the race manager's current state.
    virtual void UpdateUIPanels() = 0;
    // One standings row per racer (after spawning and knock-outs).
    virtual void RefreshInRaceStandings() = 0;
    // A race message shown (or queued behind the current one) for `time` seconds.
    virtual void ShowRaceInfo(const std::string& info, float time, const kv::Color& c) = 0;
    // Fires a rider animation trigger on the player's bike and sets the animation speed.
    virtual void ChangeAnim(const std::string& AnimToPlay, float SpeedAnim) = 0;
    // The fail panel's title and reason.
    virtual void SetFailRace(const std::string& title, const std::string& reason) = 0;
};

// The race cameras (CameraManager).
class IRaceCameras {
public:
    virtual ~IRaceCameras() = default;
    virtual void ActivateStartingGridCamera() = 0;
    virtual void ActivatePlayerCamera() = 0;
    virtual void ActivateCinematicCamera() = 0;
};

// The race's pause panel (PauseHandler).
class IPausePanel {
public:
    virtual ~IPausePanel() = default;
    virtual void ShowPausePage(bool shown) = 0;
    // The two help-mode pages: helpObj1 before the first pause, helpObj2 on it.
    virtual void ShowHelpObj1(bool shown) = 0;
    virtual void ShowHelpObj2(bool shown) = 0;
    // Refreshes the panel's setting toggles from the preference store.
    virtual void CheckToggle() = 0;
};

// The live implementer of each interface in the active scene, or null. A found one is remembered
// until its object goes away.
struct RaceSceneLinks {
    static IRaceHud* Hud();
    static IRaceCameras* Cameras();
    static IPausePanel* PausePanel();
    // Forgets the remembered implementers (tests, scene changes).
    static void Reset();
};

// The menu's shared statics, readable by the race without including the menu.
struct CareerLink {
    static std::function<int()> currentLevel;        // MenuManager::CurrentLevel, from 1
    static std::function<int()> currentMode;         // ModeSelectionHandler::CurrentMode: 1, 2, 3
    static std::function<int()> currentLevelReward;  // MenuManager::CurrentLevelReward
    static std::function<void()> setComingForMode;   // MenuManager::ComingForMode = true

    static int CurrentLevel() { return currentLevel ? currentLevel() : kInitialLevel; }
    static int CurrentMode() { return currentMode ? currentMode() : kInitialMode; }
    static int CurrentLevelReward() { return currentLevelReward ? currentLevelReward() : kInitialReward; }
    static void SetComingForMode() {
        if (setComingForMode) setComingForMode();
    }
    static void Reset();

    // The statics' values at process start.
    static constexpr int kInitialLevel = 1;
    static constexpr int kInitialMode = 1;
    static constexpr int kInitialReward = 1;
};

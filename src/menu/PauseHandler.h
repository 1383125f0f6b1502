#pragma once
// The race's pause panel: the settings the player may change mid-race (volume, steering
// sensitivities, touch or tilt steering, graphics level), the reset of those settings and the help
// overlays of the first level's tutorial pause. The race manager shows and hides the page and asks
// it to refresh its toggles when it opens. Every change is stored at once.
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"  // Toggle.h needs it complete
#include "race/RaceSceneLinks.h"

class PauseHandler : public kv::Behaviour, public IPausePanel {
public:
    static kv::Ref<PauseHandler> mee;

    static constexpr float kDefaultVolume = 1.0f;  // what the game plays at before any is stored
    static constexpr float kResetVolume = 0.75f;
    static constexpr float kResetTilt = 0.01f;
    static constexpr float kResetTouch = 0.3f;

    kv::Ref<kv::GameObject> PausePage, helpObj1, helpObj2;
    kv::Ref<kv::Slider> masterTouchSenstivity, masterTiltSenstivity, masterVolume;
    kv::Ref<kv::Dropdown> graphicLevel;
    kv::Ref<kv::Toggle> mobileTouchSteer, mobileTiltSteer, mobileAutoAcceleration;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetMasterVolFromSlider();
    void SetMaster_TouchFromSlider();
    void SetMaster_TiltFromSlider();
    void SetGraphicsQuality(int level);
    void ToggleTouchControl(bool on);
    void ToggleTiltControl(bool on);
    void ToggleAutoAccel();
    void ResetSettings();
    void ResetSettings_old();
    void CloseHelp();

    // IPausePanel
    void ShowPausePage(bool shown) override;
    void ShowHelpObj1(bool shown) override;
    void ShowHelpObj2(bool shown) override;
    void CheckToggle() override;

private:
    void SelectControl(const char* type);
    void ConnectWidgets();
};

// The settings panel: every change is stored at once; the reset writes the defaults again.
#include "flow/SoundManager.h"
#include "menu/DeviceInfoSource.h"
#include "menu/MenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Ui.h"
#include "state/FirstRun.h"
#include "state/PrefKeys.h"
#include "state/Texts.h"

using kv::PlayerPrefs;

// Runs on a slider change and stores the slider's value unscaled. A scene without the slider
// stores nothing, so the saved sensitivity stays.
void MenuManager::SetMaster_TouchFromSlider() {
    if (masterTouchSenstivity)
        PlayerPrefs::SetFloat(Keys::kMasterTouchSenstivity, masterTouchSenstivity->value());
}

void MenuManager::SetMaster_TiltFromSlider() {
    if (masterTiltSenstivity)
        PlayerPrefs::SetFloat(Keys::kMasterTiltSenstivity, masterTiltSenstivity->value());
}

// No level is passed on: the sound manager's own method takes care of the volume. Without a sound
// manager the call does nothing.
void MenuManager::SetMasterVolFromSlider() {
    if (SoundManager::instance) SoundManager::instance->SetVolume();
}

void MenuManager::SetPlayerNameFromInputField() {
    if (playerName) PlayerPrefs::SetString(Keys::kPlayerName, playerName->text());
}

void MenuManager::GetGrahicLevelFromDropdown() {
    if (graphicLevel) SetGraphicsQuality(graphicLevel->value());
}

// The dropdown and the reset both come through here, which keeps the applied and the stored level
// equal. The level is not range-checked at this point, so callers pass one that exists.
void MenuManager::SetGraphicsQuality(int level) {
    kv::QualitySettings::SetQualityLevel(level, applyExpensiveGraphicChanges);
    PlayerPrefs::SetInt(Keys::kGraphicLevel, level);
}

void MenuManager::ToggleTouchControl(bool) {
    // The toggles act as a pair whatever the argument; they are set quietly so they do not call back.
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(true);
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(false);
    // The choice is stored even when the scene has neither toggle.
    PlayerPrefs::SetString(Keys::kMobileControlType, Keys::kTouch);
}

// The mirror of ToggleTouchControl: tilt goes on and touch goes off, whatever the argument.
void MenuManager::ToggleTiltControl(bool) {
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(false);
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(true);
    PlayerPrefs::SetString(Keys::kMobileControlType, Keys::kTilt);
}

// The state is stored as the text "True" or "False", not as a number, so readers of the key must
// compare strings. The caption is refreshed afterwards.
void MenuManager::ToggleAutoAccel() {
    if (mobileAutoAcceleration)
        PlayerPrefs::SetString(Keys::kAutoAcceleration, mobileAutoAcceleration->isOn() ? "True" : "False");
    ShowAutoAccelerationState();
}

// The caption is found by name, in a child called "Label" that carries a Text. Renaming that child
// leaves the caption unchanged without any error.
void MenuManager::ShowAutoAccelerationState() {
    if (!mobileAutoAcceleration) return;
    kv::Transform* label = mobileAutoAcceleration->gameObject()->transform()->Find("Label");
    kv::Text* caption = label ? label->gameObject()->GetComponent<kv::Text>() : nullptr;
    if (caption)
        caption->SetText(
            Texts::Get(mobileAutoAcceleration->isOn() ? "menu.settings.autoOn" : "menu.settings.autoOff"));
}

// Turns on the toggle that matches the stored control type. A stored value that is neither type
// leaves both toggles off.
void MenuManager::SyncSteeringToggles() {
    const std::string type = PlayerPrefs::GetString(Keys::kMobileControlType);
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(type == Keys::kTouch);
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(type == Keys::kTilt);
}

// The defaults go into the store first, because the sliders and toggles below take their values
// back from it.
void MenuManager::ResetSettings() {
    PlayerPrefs::SetFloat(Keys::kMasterVolume, 0.75f);
    PlayerPrefs::SetFloat(Keys::kMasterTiltSenstivity, 0.01f);
    PlayerPrefs::SetFloat(Keys::kMasterTouchSenstivity, 0.3f);
    if (masterTiltSenstivity)
        masterTiltSenstivity->SetValue(PlayerPrefs::GetFloat(Keys::kMasterTiltSenstivity));
    if (masterTouchSenstivity)
        masterTouchSenstivity->SetValue(PlayerPrefs::GetFloat(Keys::kMasterTouchSenstivity));
    PlayerPrefs::SetString(Keys::kMobileControlType, Keys::kTilt);
    // The default graphics level depends on the device instead of being a constant.
    PlayerPrefs::SetInt(Keys::kGraphicLevel, FirstRun::ResetGraphicLevel(DeviceInfoSource::Get()));
    const int level = PlayerPrefs::GetInt(Keys::kGraphicLevel);
    SetGraphicsQuality(level);
    // Set without a notification: SetGraphicsQuality has already applied and stored this level,
    // and a callback would only repeat that.
    if (graphicLevel) graphicLevel->SetValueWithoutNotify(level);
    SyncSteeringToggles();
}

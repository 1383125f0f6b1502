/*
 * Connects the settings widgets to the stored preferences in both directions. Start attaches the
 * listeners first and then loads the stored values; after that a change runs through its listener
 * into a preference and, for volume, graphics and steering, on into the running game. Touch and
 * tilt steering share one stored string, from which both toggles are derived. ResetSettings writes
 * the preferences itself and then brings widgets and game into line with them. Widgets, the sound
 * manager and the controls may be missing, so they are checked before use.
 */
#include "menu/PauseHandler.h"

#include <algorithm>

#include "flow/SoundManager.h"
#include "menu/DeviceInfoSource.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "state/FirstRun.h"
#include "state/PrefKeys.h"
#include "vehicle/MobileControlManager.h"
#include "vehicle/PlayerControl.h"

using kv::PlayerPrefs;

kv::Ref<PauseHandler> PauseHandler::mee;

namespace {
// The auto-acceleration flag is stored as text and compared exactly, so anything but "True" reads
// as off.
const char* const kTrue = "True";
const char* const kFalse = "False";
}  // namespace

void PauseHandler::Awake() {
    mee = this;
}

void PauseHandler::OnDestroy() {
    // Clears the pointer only if it still names this object: another handler whose Awake ran in
    // the meantime stays registered.
    if (mee.get() == this) mee = nullptr;
}

void PauseHandler::Start() {
    // Has to run once only: a second call would add every listener again, and one change would
    // then be handled twice.
    ConnectWidgets();
    // A fresh install has no "MasterVolume": the slider shows the volume the game plays at (full)
    // instead of storing a silent 0 back.
    if (masterVolume) masterVolume->SetValue(PlayerPrefs::GetFloat(Keys::kMasterVolume, kDefaultVolume));
    if (masterTiltSenstivity)
        masterTiltSenstivity->SetValue(PlayerPrefs::GetFloat(Keys::kMasterTiltSenstivity, kResetTilt));
    if (masterTouchSenstivity)
        masterTouchSenstivity->SetValue(PlayerPrefs::GetFloat(Keys::kMasterTouchSenstivity, kResetTouch));
    // The dropdown and the toggle are set without notifying, so showing the current state neither
    // applies the graphics level again nor rewrites a preference.
    if (graphicLevel) graphicLevel->SetValueWithoutNotify(kv::QualitySettings::GetQualityLevel());
    if (mobileAutoAcceleration)
        mobileAutoAcceleration->SetIsOnWithoutNotify(PlayerPrefs::GetString(Keys::kAutoAcceleration) ==
                                                     kTrue);
    CheckToggle();
}

void PauseHandler::ConnectWidgets() {
    if (masterTouchSenstivity)
        masterTouchSenstivity->onValueChanged.AddListener([this](float) { SetMaster_TouchFromSlider(); });
    if (masterTiltSenstivity)
        masterTiltSenstivity->onValueChanged.AddListener([this](float) { SetMaster_TiltFromSlider(); });
    if (masterVolume) masterVolume->onValueChanged.AddListener([this](float) { SetMasterVolFromSlider(); });
    if (graphicLevel)
        graphicLevel->onValueChanged.AddListener([this](int level) { SetGraphicsQuality(level); });
    if (mobileTouchSteer)
        mobileTouchSteer->onValueChanged.AddListener([this](bool on) {
            // Only the toggle that goes on selects a control type. The off event of its
            // counterpart is ignored, so a switch from tilt to touch stores one type and updates
            // the controls once.
            if (on) ToggleTouchControl(on);
        });
    if (mobileTiltSteer)
        mobileTiltSteer->onValueChanged.AddListener([this](bool on) {
            if (on) ToggleTiltControl(on);
        });
    if (mobileAutoAcceleration)
        mobileAutoAcceleration->onValueChanged.AddListener([this](bool) { ToggleAutoAccel(); });
}

void PauseHandler::SetMasterVolFromSlider() {
    if (!masterVolume) return;
    // Stored before SetVolume runs, because that call is handed no value.
    PlayerPrefs::SetFloat(Keys::kMasterVolume, masterVolume->value());
    if (SoundManager::instance) SoundManager::instance->SetVolume();
}

void PauseHandler::SetMaster_TouchFromSlider() {
    if (masterTouchSenstivity)
        PlayerPrefs::SetFloat(Keys::kMasterTouchSenstivity, masterTouchSenstivity->value());
}

void PauseHandler::SetMaster_TiltFromSlider() {
    if (masterTiltSenstivity)
        PlayerPrefs::SetFloat(Keys::kMasterTiltSenstivity, masterTiltSenstivity->value());
}

void PauseHandler::SetGraphicsQuality(int level) {
    // A stored or chosen level outside the preset list is brought into it.
    const int clamped = std::clamp(level, 0, std::max(0, kv::QualitySettings::levelCount() - 1));
    // The outer max keeps the upper bound at 0 when the preset list is empty, as std::clamp needs
    // a low bound no greater than the high one. With 4 presets, 7 becomes 3 and -1 becomes 0; the
    // clamped level is what gets applied and stored.
    kv::QualitySettings::SetQualityLevel(clamped, true);
    PlayerPrefs::SetInt(Keys::kGraphicLevel, clamped);
}

// The toggles are set without notifying, so selecting one never re-enters the other's handler.
void PauseHandler::SelectControl(const char* type) {
    // Compares the text, not the pointers. Any type other than kTouch counts as tilt, so exactly
    // one of the two toggles ends up on.
    const bool touch = std::string(type) == Keys::kTouch;
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(touch);
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(!touch);
    PlayerPrefs::SetString(Keys::kMobileControlType, type);
    // The new type is stored by now; the live controls are updated only while both the control
    // manager and a player exist.
    if (MobileControlManager::instance && PlayerControl::mee)
        MobileControlManager::instance->UpdateControls(PlayerControl::mee.get(), false);
}

void PauseHandler::ToggleTouchControl(bool) {
    SelectControl(Keys::kTouch);
}

void PauseHandler::ToggleTiltControl(bool) {
    SelectControl(Keys::kTilt);
}

void PauseHandler::ToggleAutoAccel() {
    // Reads the state from the toggle itself, which is why the listener can drop its argument.
    if (mobileAutoAcceleration)
        PlayerPrefs::SetString(Keys::kAutoAcceleration, mobileAutoAcceleration->isOn() ? kTrue : kFalse);
}

void PauseHandler::CheckToggle() {
    const bool touch = PlayerPrefs::GetString(Keys::kMobileControlType) == Keys::kTouch;
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(touch);
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(!touch);
}

// Auto acceleration is not part of the reset and keeps its stored value.
void PauseHandler::ResetSettings() {
    // The preferences are written directly, so the reset holds even for a slider that is not
    // linked.
    PlayerPrefs::SetFloat(Keys::kMasterVolume, kResetVolume);
    PlayerPrefs::SetFloat(Keys::kMasterTiltSenstivity, kResetTilt);
    PlayerPrefs::SetFloat(Keys::kMasterTouchSenstivity, kResetTouch);
    if (masterVolume) masterVolume->SetValue(kResetVolume);
    if (SoundManager::instance) SoundManager::instance->SetVolume();
    if (masterTiltSenstivity) masterTiltSenstivity->SetValue(kResetTilt);
    if (masterTouchSenstivity) masterTouchSenstivity->SetValue(kResetTouch);
    PlayerPrefs::SetString(Keys::kMobileControlType, Keys::kTilt);
    // The level chosen for this device goes through SetGraphicsQuality, which clamps it and stores
    // it back. The dropdown reads the preference only afterwards and so shows the level really in
    // force: a choice of 5 with 4 presets would be shown as 3.
    PlayerPrefs::SetInt(Keys::kGraphicLevel, FirstRun::ResetGraphicLevel(DeviceInfoSource::Get()));
    SetGraphicsQuality(PlayerPrefs::GetInt(Keys::kGraphicLevel));
    if (graphicLevel) graphicLevel->SetValueWithoutNotify(PlayerPrefs::GetInt(Keys::kGraphicLevel));
    // Must follow the storing of kTilt above, since it derives both toggles from that preference.
    CheckToggle();
    if (MobileControlManager::instance && PlayerControl::mee)
        MobileControlManager::instance->UpdateControls(PlayerControl::mee.get(), false);
}

// Moves only the two sensitivity sliders, back to their stored values; the reset constants serve
// just as fallbacks when nothing is stored.
void PauseHandler::ResetSettings_old() {
    if (masterTiltSenstivity)
        masterTiltSenstivity->SetValue(PlayerPrefs::GetFloat(Keys::kMasterTiltSenstivity, kResetTilt));
    if (masterTouchSenstivity)
        masterTouchSenstivity->SetValue(PlayerPrefs::GetFloat(Keys::kMasterTouchSenstivity, kResetTouch));
}

void PauseHandler::CloseHelp() {
    if (helpObj2) helpObj2->SetActive(false);
}

void PauseHandler::ShowPausePage(bool shown) {
    if (PausePage) PausePage->SetActive(shown);
}

void PauseHandler::ShowHelpObj1(bool shown) {
    if (helpObj1) helpObj1->SetActive(shown);
}

void PauseHandler::ShowHelpObj2(bool shown) {
    if (helpObj2) helpObj2->SetActive(shown);
}

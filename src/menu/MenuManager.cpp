// Creation, start-up, the screen states and their panels.
#include "menu/MenuManager.h"

#include <algorithm>

#include "flow/SoundManager.h"
#include "menu/DeviceInfoSource.h"
#include "menu/ModeSelectionHandler.h"
#include "menu/lvlSelectionhandler.h"
#include "platform/app/LinkOpener.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Ui.h"
#include "state/FirstRun.h"
#include "state/GarageTables.h"
#include "state/LevelCounts.h"
#include "state/PlayerData.h"
#include "state/PrefKeys.h"
#include "state/Texts.h"

using kv::PlayerPrefs;

// Set in Start, so it is not usable by code that runs in an earlier Awake.
kv::Ref<MenuManager> MenuManager::mee;
int MenuManager::CurrentLevel = 1;
int MenuManager::CurrentLevelReward = 1;
// These two flags are static so that they outlast any one menu object. Start reads them to choose
// its opening screen and clears the one it acts on.
bool MenuManager::ComingForLevels = false;
bool MenuManager::ComingForMode = false;
// A reference, so both names are the same counter and a change through either is seen by the
// other.
int& MenuManager::Mcount = FirstRun::graphicLevelApplications;  // kept with the first-run steps that read it

namespace {

// These helpers skip unassigned references, so a scene may leave out a panel or widget without the
// callers testing for it.
void Show(const kv::Ref<kv::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
template <class T>
void ShowWidget(const kv::Ref<T>& w, bool on) {
    if (w) w->gameObject()->SetActive(on);
}
void SetLabel(const kv::Ref<kv::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

// Which of the seven panels each state shows: 1 on, 0 off, -1 left as it is.
struct PanelRow {
    MenuManager::State state;
    int main, vehicle, track, customize, settings, loading, mode;
};
// Every state needs a row; one without it would keep the previous state's panels on screen.
// Settings and Customize leave the mode panel alone, and Loading leaves both its own panel and the
// mode panel to other code.
constexpr PanelRow kPanelTable[] = {
    {MenuManager::State::Main, 1, 0, 0, 0, 0, 0, 0},
    {MenuManager::State::Settings, 0, 0, 0, 0, 1, 0, -1},
    {MenuManager::State::TrackSelect, 0, 0, 1, 0, 0, 0, 0},
    {MenuManager::State::VehicleSelect, 0, 1, 0, 0, 0, 0, 0},
    {MenuManager::State::Loading, 0, 0, 0, 0, 0, -1, -1},
    {MenuManager::State::Customize, 0, 0, 0, 1, 0, 0, -1},
    {MenuManager::State::modeselect, 0, 0, 0, 0, 0, 0, 1},
};

// A rule of -1 fails this test, so the panel is not touched.
void Apply(const kv::Ref<kv::GameObject>& panel, int rule) {
    if (rule >= 0) Show(panel, rule == 1);
}

}  // namespace

std::shared_ptr<const MenuLists> MenuManager::Catalogues() {
    return GarageTables::Last();
}

// Returns a pointer into the list itself, so a change such as setting unlocked lasts. It is null
// when the index names no bike, and callers test for that.
MenuVehicle* MenuManager::ShownVehicle() {
    auto& v = menuVehicles();
    if (vehicleIndex < 0 || vehicleIndex >= static_cast<int>(v.size())) return nullptr;
    return &v[static_cast<size_t>(vehicleIndex)];
}

// Keeps a stored index within the catalogue: -3 becomes 0, a number that is too large becomes
// kLastVehicle, and a missing key gives 0.
int MenuManager::StoredVehicleIndex() {
    return std::clamp(PlayerPrefs::GetInt(Keys::kSelectedVehicle, 0), 0, kLastVehicle);
}

void MenuManager::Awake() {
    LoadValues();
}

// Restores the saved settings from Awake, before Start attaches the listeners. The defaults must
// be written before WidgetsFromStore, which shows what the store then holds.
void MenuManager::LoadValues() {
    if (PlayerPrefs::HasKey(Keys::kSelectedVehicle)) vehicleIndex = StoredVehicleIndex();
    if (masterTiltSenstivity)
        masterTiltSenstivity->SetValueWithoutNotify(
            PlayerPrefs::GetFloat(Keys::kMasterTiltSenstivity, 0.01f));
    if (masterTouchSenstivity)
        masterTouchSenstivity->SetValueWithoutNotify(
            PlayerPrefs::GetFloat(Keys::kMasterTouchSenstivity, 0.3f));
    // Currency, control type, the one-time sensitivities, the graphics level (applied once per run)
    // and the unlock counts.
    FirstRun::WriteDefaults(DeviceInfoSource::Get(), [this](int level) { SetGraphicsQuality(level); });
    WidgetsFromStore();
    CheckForUnlockedVehiclesAndTracks();
    LoadCustomizations();
}

// Sets the controls without notifying, so that loading a value is not taken for an edit by the
// player.
void MenuManager::WidgetsFromStore() {
    if (playerName && PlayerPrefs::HasKey(Keys::kPlayerName))
        playerName->SetTextWithoutNotify(PlayerPrefs::GetString(Keys::kPlayerName));
    // The setting is stored as text, and only exactly "True" turns the toggle on.
    if (mobileAutoAcceleration)
        mobileAutoAcceleration->SetIsOnWithoutNotify(PlayerPrefs::GetString(Keys::kAutoAcceleration) ==
                                                     "True");
    ShowAutoAccelerationState();
    SyncSteeringToggles();
}

// Opens one of three screens. Normally it is the main one; ComingForMode does the same set-up and
// then switches to mode selection, while ComingForLevels skips that set-up and goes to the garage.
void MenuManager::Start() {
    mee = this;
    GarageTables::Publish(lists);
    if (!ComingForLevels) {
        if (fadeOnStart && screenFade) ScreenFadeOut(fadeSpeed);
        state = State::Main;
        vehicleIndex = StoredVehicleIndex();
        CycleVehicles();
        MirrorStadiumLevelFlags();
    }
    StartUpWidgets();
    // -1 means nothing is selected; 0 would already be the first item.
    selectedColorID = selectedRimID = selectedUpgradeID = -1;
    _autoRotate = autoRotateVehicles;
    if (ComingForMode) {
        // Cleared at once so that the next menu start opens on the main screen again.
        ComingForMode = false;
        state = State::modeselect;
        ModeSelct();
        PlaceSelectedVehicle();
        CycleVehicles();
    } else if (ComingForLevels) {
        ComingForLevels = false;
        // Puts the bike straight at its resting place, so the rise started by CycleVehicles has no
        // distance to cover.
        PlaceSelectedVehicle();
        CycleVehicles();
        state = State::VehicleSelect;
        VehicleSelect();
    }
}

// Turns the unlocked level count into one flag per level. It only raises flags after the first
// run, so a track bought through AcceptPrompt, which sets the same key, stays open.
void MenuManager::MirrorStadiumLevelFlags() {
    // The flag of level 0 also serves as the sign that the whole set has been written once.
    if (!PlayerPrefs::HasKey(Keys::Levelss(0))) {
        PlayerPrefs::SetInt(Keys::Levelss(0), 1);
        for (int i = 1; i < kLevelCount; ++i) PlayerPrefs::SetInt(Keys::Levelss(i), 0);
    }
    // Within the career: a huge stored count would otherwise write a key for every level below it.
    const int unlocked = LevelCounts::Read(Keys::kUnlockedLevels);
    // Level 0 is already open, so a count of 4 sets levels 1, 2 and 3, and a count of 1 sets none.
    for (int j = 1; j <= unlocked - 1; ++j) PlayerPrefs::SetInt(Keys::Levelss(j), 1);
}

// Call once per menu, since each call adds another set of listeners. They capture a reference that
// is tested on use, because a widget may fire after the menu has gone.
void MenuManager::StartUpWidgets() {
    kv::Ref<MenuManager> self = this;
    if (masterTouchSenstivity)
        masterTouchSenstivity->onValueChanged.AddListener([self](float) {
            if (self) self->SetMaster_TouchFromSlider();
        });
    if (masterTiltSenstivity)
        masterTiltSenstivity->onValueChanged.AddListener([self](float) {
            if (self) self->SetMaster_TiltFromSlider();
        });
    if (playerName)
        playerName->onEndEdit.AddListener([self](const std::string&) {
            if (self) self->SetPlayerNameFromInputField();
        });
    if (graphicLevel) {
        graphicLevel->onValueChanged.AddListener([self](int) {
            if (self) self->GetGrahicLevelFromDropdown();
        });
        // The listener is already attached, so a notifying call would treat showing the current
        // level as the player choosing it.
        graphicLevel->SetValueWithoutNotify(kv::QualitySettings::GetQualityLevel());
    }
    if (mobileAutoAcceleration)
        mobileAutoAcceleration->onValueChanged.AddListener([self](bool) {
            if (self) self->ToggleAutoAccel();
        });
}

// Sets all three coordinates, whereas the garage's tweens move only the height.
void MenuManager::PlaceSelectedVehicle() {
    MenuVehicle* v = ShownVehicle();
    if (v && v->vehicle) v->vehicle->transform()->SetLocalPosition({0.04978412f, -0.7399999f, 1.550057f});
}

void MenuManager::Update() {
    RotateVehicle();
    LerpStats();
}

void MenuManager::OnDestroy() {
    // A share reward still waiting when the menu goes is paid now rather than lost.
    GrantShareReward();
}

// Redraws everything from state, so change state first and call this afterwards. It also runs as
// the method of a fade, drawing whatever state holds at that moment.
void MenuManager::UpdateUI() {
    RefreshShared();
    RefreshPanels();
}

// Handles what several screens have in common, so that each screen's own refresh need not undo
// what the previous screen left on.
void MenuManager::RefreshShared() {
    SetLabel(playerCurrency, "$ " + kv::FormatN0(static_cast<long long>(PlayerData::currency)));
    if (cart) cart->SetEnabled(state == State::Customize);
    const bool arrows = state == State::TrackSelect || state == State::VehicleSelect;
    ShowWidget(nextArrow, arrows);
    ShowWidget(prevArrow, arrows);
    Show(vehicleStats, state == State::VehicleSelect || state == State::Customize);
}

// Switches the panels by the table first, then fills in the screen that is now visible.
void MenuManager::RefreshPanels() {
    for (const PanelRow& row : kPanelTable) {
        if (row.state != state) continue;
        Apply(mainPanel, row.main);
        Apply(vehicleSelectPanel, row.vehicle);
        Apply(trackSelectPanel, row.track);
        Apply(customizePanel, row.customize);
        Apply(settingsPanel, row.settings);
        Apply(loadingPanel, row.loading);
        Apply(ModeSelectPanel, row.mode);
    }
    // The theme screen leads to the garage: a change to the garage's screens takes it down too, so
    // a theme screen opened while a fade was under way cannot outlast the change.
    if (state == State::VehicleSelect || state == State::TrackSelect || state == State::Customize)
        Show(ThemeSelection, false);
    switch (state) {
        case State::Main:
            // The price and the lock are left over from the garage and are cleared here.
            SetLabel(itemPrice, "");
            if (locked) locked->SetEnabled(false);
            break;
        case State::Settings:
            SetLabel(menuState, Texts::Get("menu.states.Settings"));
            break;
        case State::TrackSelect:
            // Runs on every UpdateUI in this state, not just when the screen is entered.
            if (lvlSelectionhandler::mee) lvlSelectionhandler::mee->Open();
            RefreshRaceOptions();
            break;
        case State::VehicleSelect:
            RefreshGarage();
            break;
        case State::Customize:
            RefreshCustomize();
            break;
        // These states need nothing beyond their panels.
        case State::Loading:
        case State::modeselect:
            break;
    }
}

// Works as a toggle: called from the garage it opens the settings, called again it returns to the
// garage. The screen changes at once, without a fade.
void MenuManager::Settings() {
    if (state != State::Settings) {
        previousState = state;
        state = State::Settings;
    } else {
        state = previousState;
    }
    UpdateUI();
}

// Moves state one step back immediately, while the panels follow when the fade covers the screen.
// In Main and Loading the state stays, but the sound and the fade still play.
void MenuManager::Back() {
    ButtonSFX();
    switch (state) {
        case State::Settings:
            state = previousState;
            break;
        case State::TrackSelect:
            state = State::VehicleSelect;
            break;
        case State::VehicleSelect:
            state = State::modeselect;
            break;
        case State::Customize:
            // Leaving without applying must restore the bike's look, or the garage would show a
            // preview the player does not own.
            RevertCustomizationChanges();
            state = State::VehicleSelect;
            break;
        case State::modeselect:
            state = State::Main;
            break;
        case State::Main:
        case State::Loading:
            break;
    }
    Fade();
}

// UpdateUI is called once the overlay is opaque and held there for 0.3 s, so the panels change out
// of sight.
void MenuManager::Fade() {
    if (fadeOnStart && screenFade) ScreenFadeInOut(fadeSpeed, &MenuManager::UpdateUI);
}

// ModeCheck is used up by one press: that press returns from the theme screen, and a later one
// shows the stored mode's object again.
void MenuManager::ModeBack() {
    if (ModeSelectionHandler::ModeCheck) {
        ModeSelectionHandler::ModeCheck = false;
        backThemeSelection();
        return;
    }
    const int mode = PlayerPrefs::GetInt(Keys::kSelectedMode, 0);
    // A stored mode outside the list shows nothing.
    if (mode >= 0 && mode < static_cast<int>(modes.size())) Show(modes[static_cast<size_t>(mode)], true);
}

// Switches the panels directly and leaves state alone, as backModeSelection does too, so the next
// UpdateUI sets them by the table again.
void MenuManager::backThemeSelection() {
    Show(ThemeSelection, false);
    Show(ModeSelectPanel, true);
}

void MenuManager::backModeSelection() {
    Show(ModeSelectPanel, false);
    Show(mainPanel, true);
}

void MenuManager::Close(kv::GameObject* panel) {
    if (panel) panel->SetActive(false);
}

void MenuManager::ButtonSFX() {
    PlaySound("Button");
}

// The sound manager may not exist, in which case the menu simply stays silent.
void MenuManager::PlaySound(const char* name) {
    if (SoundManager::instance) SoundManager::instance->PlaySound(name, true);
}

void MenuManager::MoreGames() {
    kv::LinkOpener::Open(moreGamesUrl);
}

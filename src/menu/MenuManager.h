#pragma once
// The menu scene's controller: the screen state machine and its panels, the fades, the turntable,
// the garage, customisation, the track catalogue with the race hand-off, and the settings. Its
// statics carry choices between the menu and the race scenes for the whole run of the app.
//
// The work is split by concern: MenuManager.cpp (creation, start-up, states and panels),
// MenuFade.cpp, MenuTurntable.cpp, MenuGarage.cpp, MenuCustomize.cpp, MenuTracks.cpp and
// MenuSettings.cpp.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Ray.h"
#include "state/MenuRecords.h"

namespace kv {
class Button;
class Dropdown;
class Image;
class InputField;
class Slider;
class Text;
class Toggle;
}  // namespace kv

class MenuManager : public kv::Behaviour {
public:
    enum class State {
        Main = 0,
        Settings = 1,
        TrackSelect = 2,
        VehicleSelect = 3,
        Loading = 4,
        Customize = 5,
        modeselect = 7,
    };

    static kv::Ref<MenuManager> mee;
    static int CurrentLevel;        // 1-based level of the current or last race
    static int CurrentLevelReward;  // base reward of that level
    static bool ComingForLevels;    // the menu opens on the garage
    static bool ComingForMode;      // a theme was just unlocked: the menu opens on the mode selection
    static int& Mcount;             // times the saved graphics level was applied in this run

    // The lists of the last menu that started; they stay readable after its scene is gone (the race
    // reads BikeMaxSpeed, PersonMaterial and the stadium tracks' aiDifficulty). Null before any menu.
    static std::shared_ptr<const MenuLists> Catalogues();

    static constexpr int kVehicleCount = 18;
    static constexpr int kLastVehicle = 17;
    static constexpr int kLevelCount = 20;

    // --- screens (MenuManager.cpp) ---
    State state = State::Main;
    State previousState = State::Main;
    kv::Ref<kv::GameObject> mainPanel, vehicleSelectPanel, ModeSelectPanel, ThemeSelection, trackSelectPanel,
        customizePanel, settingsPanel, loadingPanel, vehicleStats, colorsPanel, promptPanel;
    kv::Ref<kv::Text> playerCurrency, menuState, vehicleName, itemPrice;
    kv::Ref<kv::Image> locked, cart, screenFade;
    kv::Ref<kv::Button> nextArrow, prevArrow, VnextArrow, VprevArrow, buyVehicleButton, customizeButton,
        shareUnlockBtn, apply, buy;
    std::vector<kv::Ref<kv::GameObject>> RaceButtons;  // career pair 0, 1; free-ride pair 2, 3
    std::vector<kv::Ref<kv::GameObject>> modes;        // mode screens by the stored "SelectedMode"
    kv::Ref<kv::GameObject> HandImage;
    std::string moreGamesUrl;

    // --- fades (MenuFade.cpp) ---
    float fadeSpeed = 0.5f;  // alpha per second
    bool fadeOnStart = true;

    // --- turntable (MenuTurntable.cpp) ---
    bool autoRotateVehicles = true;
    bool rotateVehicleByDrag = true;
    float rotateSpeed = 5.0f;  // degrees per second
    float rotateDir = 1.0f;    // +1 or -1
    bool _autoRotate = true;
    bool raycastTarget = false;
    // Replaces the physics ray cast of the drag (tests); unset, the first collider hit counts.
    std::function<kv::GameObject*(const kv::Ray&)> pickCollider;

    // --- garage (MenuGarage.cpp) ---
    std::shared_ptr<MenuLists> lists = std::make_shared<MenuLists>();
    std::vector<MenuVehicle>& menuVehicles() { return lists->menuVehicles; }
    std::vector<std::shared_ptr<kv::Texture>>& PersonMaterial() { return lists->PersonMaterial; }
    std::vector<int>& BikeMaxSpeed() { return lists->BikeMaxSpeed; }
    int vehicleIndex = 0;
    bool ObjClik = true;
    kv::Ref<kv::Image> speed, accel, handling, braking;
    kv::Ref<kv::Text> promptTitle, promptText;
    kv::Ref<kv::Button> accept, cancel;
    int bikeUnlockNum = 0;

    // --- customisation (MenuCustomize.cpp) ---
    std::vector<VisualUpgrade>& bodyColors() { return lists->bodyColors; }
    std::vector<VisualUpgrade>& rims() { return lists->rims; }
    int selectedColorID = -1, selectedRimID = -1, selectedUpgradeID = -1;
    int bodyColPrice = 0, rimPrice = 0, upgradePrice = 0, incartCr = 0;
    std::shared_ptr<kv::Texture> lastColTex, lastRimTex;

    // --- tracks (MenuTracks.cpp) ---
    std::vector<MenuTrack>& menuTracks() { return lists->menuTracks; }
    std::vector<MenuTrack>& menuBeachTracks() { return lists->menuBeachTracks; }
    std::vector<MenuTrack>& menuCityTracks() { return lists->menuCityTracks; }
    std::vector<MenuTrack>* TempTracks = nullptr;  // the very list of the current theme, set by the grid
    int trackIndex = 0;
    int raceTypeIndex = 1, aiDiffIndex = 1;
    int raceTypes = 7;
    int maxOpponents = 5;
    // The race-option editor's display of the track it edits.
    kv::Ref<kv::Text> raceOptionLevel, raceOptionType, raceOptionLaps, raceOptionOpponents,
        raceOptionDifficulty;

    // --- settings (MenuSettings.cpp) ---
    kv::Ref<kv::Slider> masterTouchSenstivity, masterTiltSenstivity;
    kv::Ref<kv::Dropdown> graphicLevel;
    kv::Ref<kv::Toggle> mobileTouchSteer, mobileTiltSteer, mobileAutoAcceleration;
    kv::Ref<kv::InputField> playerName;
    bool applyExpensiveGraphicChanges = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Screens and navigation.
    void LoadValues();
    void UpdateUI();
    void Settings();
    void Back();
    void ModeBack();
    void backThemeSelection();
    void backModeSelection();
    void Close(kv::GameObject* panel);
    void ButtonSFX();
    void MoreGames();
    void ScreenFadeInOut(float alphaPerSecond, void (MenuManager::*method)());
    void ScreenFadeOut(float alphaPerSecond);
    void ModeSelct();
    void ModeSelctmulti();
    void VehicleSelect();
    void TrackSelect();
    void Customize();
    void Play(int level);
    void FreeModePlay(int level);
    void ChooseVehicle();

    // Turntable.
    void RotateVehicle();

    // Garage.
    void CycleVehicles();
    void NextArrow();
    void PreviousArrow();
    void resetClick();
    void makedelay();
    void LerpStats();
    void Buy();
    void CreatePromptPanel(const std::string& title, const std::string& prompt);
    void AcceptPrompt();
    void ClosePromptPanel();
    void SharetoUnlock(int bikeNum);
    void DelayRewardBike();

    // Customisation.
    void CheckForUnlockedCustomizations();
    void SelectColor(int id);
    void SelectRim(int id);
    void ApplyCustomizationChanges();
    void ApplyColorCustomization(int index, int bike);
    void ApplyRimCustomization(int index, int bike);
    void LoadCustomizations();
    void RevertCustomizationChanges();

    // Tracks and the race hand-off.
    void CheckForUnlockedVehiclesAndTracks();
    void AdjustRaceType(int step);
    void AdjustLaps(int step);
    void AdjustAiCount(int step);
    void AdjustAiDifficulty(int step);
    void LoadFreeRideScene();

    // Settings.
    void SetMaster_TouchFromSlider();
    void SetMaster_TiltFromSlider();
    void SetMasterVolFromSlider();
    void SetPlayerNameFromInputField();
    void GetGrahicLevelFromDropdown();
    void SetGraphicsQuality(int level);
    void ToggleTouchControl(bool on);
    void ToggleTiltControl(bool on);
    void ToggleAutoAccel();
    void ResetSettings();

    // The shown bike's entry, or null when the index is outside the catalogue.
    MenuVehicle* ShownVehicle();
    // "SelectedVehicle" as stored, kept inside the catalogue (altered data must not read outside it).
    static int StoredVehicleIndex();

private:
    void PlaySound(const char* name);
    kv::GameObject* ColliderHitBy(const kv::Ray& ray);
    void Fade();
    void RefreshShared();
    void RefreshPanels();
    void RefreshGarage();
    void RefreshCustomize();
    void RefreshRaceOptions();
    void StartUpWidgets();
    void MirrorStadiumLevelFlags();
    void PlaceSelectedVehicle();
    void Arrow(bool next);
    void GrantShareReward();
    void ConfigurePrompt(bool canAfford, const std::string& confirm, const std::string& refuse);
    void SelectItem(std::vector<VisualUpgrade>& items, int id, const std::shared_ptr<kv::Material>& material,
                    std::shared_ptr<kv::Texture>& lastTex, int& selected, int& price, const char* what);
    void ApplyItem(std::vector<VisualUpgrade>& items, int index, int bike, bool rim);
    void RestoreFromStore();
    MenuTrack* StadiumTrack(int index);
    void StoreHandOff(const MenuTrack* track);
    void EnterModeSelection();
    void WidgetsFromStore();
    void SyncSteeringToggles();
    // The auto-acceleration toggle's caption says whether it is on.
    void ShowAutoAccelerationState();
    kv::Routine FadeInOutRoutine(float alphaPerSecond, void (MenuManager::*method)());
    kv::Routine FadeOutRoutine(float alphaPerSecond);

    void RefreshAfterDroppedFade(float alphaPerSecond);
    // A screen change whose fade was dropped after the running fade had already refreshed the
    // panels: without a second refresh the old screen would stay up under the new state.
    bool refreshAfterFade_ = false;
    bool rewardPending_ = false;  // a share reward waits for DelayRewardBike
};

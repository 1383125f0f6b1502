/*
 * Runs the theme selection: it shows which themes are open, announces a newly opened one once, and
 * sends the player on to the garage. Each time the screen is enabled, the stored level counts
 * decide between lock and select captions, and a stored mark per theme keeps its announcement from
 * being scheduled again. A chosen theme goes into the static CurrentMode and free ride into the
 * static ModeCheck, which MenuManager reads for the race scene and the race buttons. The hint and
 * the pop-up grow by tweens, so their full sizes are recorded before the first one starts.
 */
#include "menu/ModeSelectionHandler.h"

#include "menu/MenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "state/LevelCounts.h"
#include "state/PrefKeys.h"
#include "state/Texts.h"

using kv::PlayerPrefs;

kv::Ref<ModeSelectionHandler> ModeSelectionHandler::mee;
// Static, so the choice outlives the scene; MenuManager::Play picks the race scene by it.
int ModeSelectionHandler::CurrentMode = 1;
bool ModeSelectionHandler::ModeCheck = false;

// The beach mark: 0 until its pop-up has been scheduled, then 1. The key's name does not mention
// the beach, unlike the city's key below.
int ModeSelectionHandler::beachThemeUnlockedIndex() {
    return PlayerPrefs::GetInt(Keys::kUnlockedPopupIndex, 0);
}
void ModeSelectionHandler::SetbeachThemeUnlockedIndex(int v) {
    PlayerPrefs::SetInt(Keys::kUnlockedPopupIndex, v);
}
int ModeSelectionHandler::cityThemeUnlockedIndex() {
    return PlayerPrefs::GetInt(Keys::kCityThemeUnlockedIndex, 0);
}
void ModeSelectionHandler::SetcityThemeUnlockedIndex(int v) {
    PlayerPrefs::SetInt(Keys::kCityThemeUnlockedIndex, v);
}

namespace {

// A list left short in the scene gives null instead of a read past its end, and the callers skip
// null entries.
template <class T>
T* At(const std::vector<kv::Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

void SetShown(kv::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

void ModeSelectionHandler::Start() {
    mee = this;
    // Each start returns to the career; only FreeMode sets the flag again.
    ModeCheck = false;
}

void ModeSelectionHandler::OnEnable() {
    // Comes before ShowTheme, which may schedule a tween that changes the scale.
    TakeRestScales();
    SetShown(At(lockBrakeAnimImage, 0), false);
    SetShown(At(lockBrakeAnimImage, 1), false);
    ShowTheme(0, Keys::kUnlockedLevelsBeach, beachThemeUnlockedIndex(), &SetbeachThemeUnlockedIndex,
              Texts::Get("menu.themes.beachUnlocked").c_str());
    ShowTheme(1, Keys::kUnlockedLevelsCity, cityThemeUnlockedIndex(), &SetcityThemeUnlockedIndex,
              Texts::Get("menu.themes.cityUnlocked").c_str());
}

void ModeSelectionHandler::OnDisable() {
    // Leaving the screen mid-tween must not leave a half-grown hint or pop-up for the next visit.
    if (!restScalesTaken_) return;
    if (infoTxt) ToRest(infoTxt->gameObject(), hintRestScale_);
    ToRest(modeUnlockedPopup, popupRestScale_);
}

// Recorded once only: a later reading could catch an object in mid-tween and keep a shrunken size
// as its full one.
void ModeSelectionHandler::TakeRestScales() {
    if (restScalesTaken_) return;
    restScalesTaken_ = true;
    if (infoTxt) hintRestScale_ = infoTxt->gameObject()->transform()->localScale();
    if (modeUnlockedPopup) popupRestScale_ = modeUnlockedPopup->transform()->localScale();
}

void ModeSelectionHandler::ToRest(kv::GameObject* go, const kv::Vector3& rest) {
    if (!go) return;
    // The tween is stopped before the scale is written, otherwise its next step would overwrite
    // the size restored here.
    kv::Tween::Stop(go);
    go->transform()->SetLocalScale(rest);
}

// Sets one theme's lock and caption, and announces it if it is open and not yet marked. popupText
// is used only during the call, so the caller may pass the characters of a temporary string.
void ModeSelectionHandler::ShowTheme(int entry, const char* countKey, int shown, void (*markShown)(int),
                                     const char* popupText) {
    kv::Text* caption = At(btnTxt, entry);
    // A count of 0 means locked. The early return leaves the mark untouched, so the announcement
    // still comes on the first visit after the unlock.
    if (LevelCounts::Read(countKey) == 0) {
        SetShown(At(LockImage, entry), true);
        if (caption) caption->SetText(Texts::Get("menu.themes.Locked"));
        return;
    }
    SetShown(At(LockImage, entry), false);
    if (caption) caption->SetText(Texts::Get("menu.themes.Select"));
    if (shown != 0) return;
    Invoke(&ModeSelectionHandler::ShowNewModeUnlockedPopup, 1.5f);
    if (modeDesctiptionText) modeDesctiptionText->SetText(popupText);
    // Marked at scheduling time, so enabling the screen again does not schedule a second pop-up
    // for this theme.
    markShown(1);
}

void ModeSelectionHandler::ShowNewModeUnlockedPopup() {
    if (!modeUnlockedPopup) return;
    TakeRestScales();
    // Both themes may open between two visits: the second call starts the spring again from rest
    // instead of taking the first one's scale 0 as the size to grow to.
    ToRest(modeUnlockedPopup, popupRestScale_);
    modeUnlockedPopup->SetActive(true);
    kv::Tween::ScaleFrom(modeUnlockedPopup, kv::Vector3::zero,
                         kv::TweenArgs().Time(0.5f).Ease(kv::EaseType::easeOutBack));
}

// The marks select the animation: beach alone shows entry 0, beach and city together show entry 1,
// and any other combination shows neither.
void ModeSelectionHandler::ContinueButtonClicked() {
    SetShown(modeUnlockedPopup, false);
    const int beach = beachThemeUnlockedIndex(), city = cityThemeUnlockedIndex();
    if (beach == 1 && city == 0)
        SetShown(At(lockBrakeAnimImage, 0), true);
    else if (beach == 1 && city == 1)
        SetShown(At(lockBrakeAnimImage, 1), true);
}

// Mode 1 has no lock. Modes 2 and 3 need at least one open level in their theme, the same
// condition by which ShowTheme displays them as open; otherwise a hint explains what is missing.
void ModeSelectionHandler::SelectModeNow(int mode) {
    CurrentMode = mode;
    MenuManager* menu = MenuManager::mee;
    switch (mode) {
        case 1:
            if (menu) menu->VehicleSelect();
            break;
        case 2:
            if (LevelCounts::Read(Keys::kUnlockedLevelsBeach) >= 1) {
                if (menu) menu->VehicleSelect();
            } else {
                ShowHint(Texts::Get("menu.themes.beachHint"));
            }
            break;
        case 3:
            if (LevelCounts::Read(Keys::kUnlockedLevelsCity) >= 1) {
                if (menu) menu->VehicleSelect();
            } else {
                ShowHint(Texts::Get("menu.themes.cityHint"));
            }
            break;
        default:
            break;
    }
}

void ModeSelectionHandler::ShowHint(const std::string& text) {
    if (!infoTxt) return;
    kv::GameObject* go = infoTxt->gameObject();
    // Only a hidden hint starts the tween and the two-second timer. A tap while it is visible just
    // replaces the text: a second tap after 1.5 s leaves the new text up for about 0.5 s.
    if (!go->activeSelf()) {
        TakeRestScales();
        ToRest(go, hintRestScale_);
        const kv::Vector3 own = hintRestScale_;
        // The tween runs on x and y only, so the start value keeps the object's own z scale.
        kv::Tween::ScaleFrom(go, {0.0f, 0.0f, own.z},
                             kv::TweenArgs().Time(0.5f).Ease(kv::EaseType::linear).Axes(kv::TweenAxes::xy));
        Invoke(&ModeSelectionHandler::HideInfo, 2.0f);
    }
    infoTxt->SetText(text);
    go->SetActive(true);
}

void ModeSelectionHandler::HideInfo() {
    if (infoTxt) infoTxt->gameObject()->SetActive(false);
}

// The stored number is also the index into postModeScreens, so the order of that list must not
// change.
void ModeSelectionHandler::ModeSelection(int mode) {
    PlayerPrefs::SetInt(Keys::kSelectedMode, mode);
    SetShown(At(postModeScreens, mode), true);
    gameObject()->SetActive(false);
}

void ModeSelectionHandler::FreeMode() {
    // Must be set before VehicleSelect, which reads it to choose the pair of race buttons.
    ModeCheck = true;
    if (MenuManager::mee) MenuManager::mee->VehicleSelect();
}

#pragma once
// The theme screen. It shows which themes are open, greets a newly opened theme with a pop-up once,
// explains how to open a locked one, records the chosen theme and opens the garage; it also starts
// free ride. CurrentMode is the chosen theme: 1 stadium, 2 beach, 3 city.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Math.h"

namespace kv {
class Text;
}

class ModeSelectionHandler : public kv::Behaviour {
public:
    static kv::Ref<ModeSelectionHandler> mee;
    static int CurrentMode;
    static bool ModeCheck;  // true while the player is in the free-ride path of the theme screen

    // 1 once the pop-up announcing the beach (city) theme has been shown; stored in the preferences.
    static int beachThemeUnlockedIndex();
    static void SetbeachThemeUnlockedIndex(int value);
    static int cityThemeUnlockedIndex();
    static void SetcityThemeUnlockedIndex(int value);

    std::vector<kv::Ref<kv::GameObject>> LockImage;           // beach 0, city 1
    std::vector<kv::Ref<kv::GameObject>> lockBrakeAnimImage;  // beach 0, city 1
    std::vector<kv::Ref<kv::Text>> btnTxt;                    // beach 0, city 1
    std::vector<kv::Ref<kv::GameObject>> postModeScreens;
    kv::Ref<kv::Text> infoTxt;
    kv::Ref<kv::Text> modeDesctiptionText;
    kv::Ref<kv::GameObject> modeUnlockedPopup;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowNewModeUnlockedPopup();
    void ContinueButtonClicked();
    void SelectModeNow(int mode);
    void ModeSelection(int mode);
    void FreeMode();
    // Ends the locked-theme hint (timed call 2.0 s after it appeared).
    void HideInfo();

private:
    // Lock display of one theme (0 beach, 1 city) and its one-time pop-up.
    void ShowTheme(int entry, const char* countKey, int shown, void (*markShown)(int), const char* popupText);
    void ShowHint(const std::string& text);
    // The hint's and the pop-up's sizes at rest, taken once before their first tween: a scale read
    // mid-tween would become the size they grow to.
    void TakeRestScales();
    // Ends the grow tween of `go` and puts it back at its rest size.
    static void ToRest(kv::GameObject* go, const kv::Vector3& rest);

    bool restScalesTaken_ = false;
    kv::Vector3 hintRestScale_ = kv::Vector3::one;
    kv::Vector3 popupRestScale_ = kv::Vector3::one;
};

/*
 * Sets up the race scene for the chosen level. Awake picks the theme's track list, builds and
 * activates the level's track, hands its containers and mini-map settings to the race manager and
 * camera, and shows the matching gates. Early stadium levels then open a help page that stops game
 * time until ClosePop runs, either from the countdown or from an earlier call. The help preference
 * is both written and tested along the way, so the order of those steps matters.
 */
#include "race/Levelmanager.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/Tween.h"
#include "race/RaceManager.h"
#include "race/RaceSceneLinks.h"
#include "state/PrefKeys.h"
#include "state/Texts.h"

kv::Ref<Levelmanager> Levelmanager::mee;

namespace {

constexpr int kBeachMode = 2;
constexpr int kCityMode = 3;
constexpr int kStadiumMode = 1;

// Passes null through, so callers can hand in a missing page and simply get no pop-up.
kv::GameObject* ParentOf(kv::GameObject* page) {
    kv::Transform* parent = page ? page->transform()->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

}  // namespace

void Levelmanager::Awake() {
    mee = this;
    ChooseThemeTracks();
    if (TrackManager* track = CurrentTrack()) {
        track->BuildIfNeeded();
        track->gameObject()->SetActive(true);
        WireTrack(*track);
        ShowGates(*track);
    } else {
        kv::Log::Warning("Levelmanager: no track for level " + std::to_string(CareerLink::CurrentLevel()));
    }
    if (ShowsHelp())
        RunHelpPopup();
    else
        // No help page runs, so nothing else would clear the way for the race's own countdown.
        kv::PlayerPrefs::SetInt(Keys::kNeedHelp, RaceManager::kNeedHelpNone);
    Enablelevelengine();
}

void Levelmanager::ChooseThemeTracks() {
    const int mode = CareerLink::CurrentMode();
    // Any other mode, the stadium included, keeps the list already in AllMyTracks.
    if (mode == kBeachMode) AllMyTracks = All_BeachTracks;
    if (mode == kCityMode) AllMyTracks = All_CityTracks;
}

TrackManager* Levelmanager::CurrentTrack() const {
    // Levels count from 1 and the list from 0, so level 1 reads entry 0. A level outside the list
    // gives null, and Awake then only logs a warning.
    const int index = CareerLink::CurrentLevel() - 1;
    if (index < 0 || index >= static_cast<int>(AllMyTracks.size())) return nullptr;
    return AllMyTracks[static_cast<size_t>(index)].get();
}

void Levelmanager::WireTrack(TrackManager& track) {
    if (RaceMObj) {
        RaceMObj->pathContainer = track.mPathContainer;
        RaceMObj->spawnpointContainer = track.SpawnPointObj;
        RaceMObj->checkpointContainer = track.MainChecpointkParent;
    }
    if (MiniCamera) {
        MiniCamera->orthographicSize = static_cast<float>(track.MiniMapCameraSize);
        MiniCamera->transform()->SetLocalPosition(track.MiniCamPos);
    }
}

void Levelmanager::ShowGates(TrackManager& track) {
    const bool speedTrap = kv::PlayerPrefs::GetString(Keys::kRaceType) == RaceTypeName(RaceType::SpeedTrap);
    if (track.SpeedTrapObj) track.SpeedTrapObj->SetActive(speedTrap);
    // Every race type other than the speed trap gets this object, not just the checkpoint race.
    if (track.CheckPointObj) track.CheckPointObj->SetActive(!speedTrap);
}

bool Levelmanager::ShowsHelp() const {
    return showHelpPages && CareerLink::CurrentLevel() <= kHelpLevels &&
           CareerLink::CurrentMode() == kStadiumMode;
}

kv::GameObject* Levelmanager::HelpPage() const {
    const int index = CareerLink::CurrentLevel() - 1;
    if (index < 0 || index >= static_cast<int>(HelpPages.size())) return nullptr;
    return HelpPages[static_cast<size_t>(index)].get();
}

void Levelmanager::RunHelpPopup() {
    kv::GameObject* page = HelpPage();
    if (!page) {
        // Without its page the level plays as one without help.
        kv::Log::Warning("Levelmanager: no help page for level " +
                         std::to_string(CareerLink::CurrentLevel()));
        kv::PlayerPrefs::SetInt(Keys::kNeedHelp, RaceManager::kNeedHelpNone);
        return;
    }
    // The page's parent is the pop-up itself, so both must be active for the page to show.
    if (kv::GameObject* popup = ParentOf(page)) popup->SetActive(true);
    page->SetActive(true);
    kv::PlayerPrefs::SetInt(Keys::kNeedHelp, RaceManager::kNeedHelpNone);
    // The tween has to ignore the time scale: the scale is set to 0 right after it starts, and a
    // scaled countdown would never reach its end to release the game.
    kv::Tween::ValueTo(gameObject(), kHelpCountdownFrom, 0.0f,
                       kv::TweenArgs()
                           .Time(kHelpCountdownSeconds)
                           .IgnoreTimeScale()
                           .OnUpdate([this](float value) { ChangeValHelp(value); })
                           .OnComplete([this] { EndHelpCountdown(); }));
    kv::Time::SetTimeScale(0.0f);
}

void Levelmanager::ChangeValHelp(float newValue) {
    if (!helpCloseTxt) return;
    // Halves go to the even number, so 2.5 shows as 2 and 3.5 as 4.
    int shown = static_cast<int>(kv::RoundHalfEven(newValue));
    helpCloseTxt->SetText(Texts::Get("levelManager.helpCountdown") + std::to_string(shown));
}

void Levelmanager::EndHelpCountdown() {
    if (helpCloseTxt) helpCloseTxt->SetText("");
    // If the pop-up was closed before the countdown ended, a second ClosePop would set the time
    // scale back to 1 and could undo a pause made since.
    if (!isclosed) ClosePop(gameObject());
}

void Levelmanager::ClosePop(kv::GameObject* /*mObecr*/) {
    isclosed = true;
    // The player may have paused the race behind the pop-up: that pause keeps the game still.
    RaceManager* race = RaceMObj ? RaceMObj.get() : RaceManager::instance.get();
    // A paused race counts as the player's own pause unless the stored help value is
    // kNeedHelpMode; in that case time is restarted even though the state is Paused.
    bool pausedByPlayer = race && race->_raceState == RaceState::Paused &&
                          kv::PlayerPrefs::GetInt(Keys::kNeedHelp, 0) != RaceManager::kNeedHelpMode;
    if (!pausedByPlayer) kv::Time::SetTimeScale(1.0f);
    if (kv::GameObject* popup = ParentOf(HelpPage())) popup->SetActive(false);
    // Must come after the pause test, which reads the same key: writing kNeedHelpMode first would
    // make a player's pause go unrecognised and set the game moving. Only a value of 0, stored or
    // by default, is replaced.
    if (kv::PlayerPrefs::GetInt(Keys::kNeedHelp, 0) == 0)
        kv::PlayerPrefs::SetInt(Keys::kNeedHelp, RaceManager::kNeedHelpMode);
    // The control hints below belong to the first level only.
    if (CareerLink::CurrentLevel() != 1) return;
    if (AccelrateHelp) AccelrateHelp->SetActive(true);
    // This hint is shown only when tilt is the stored control type.
    if (help1obj && kv::PlayerPrefs::GetString(Keys::kMobileControlType) == Keys::kTilt)
        help1obj->SetActive(true);
    // Read again because the step above may just have changed it.
    if (kv::PlayerPrefs::GetInt(Keys::kNeedHelp, 0) == RaceManager::kNeedHelpMode)
        if (IPausePanel* panel = RaceSceneLinks::PausePanel()) panel->ShowHelpObj1(true);
}

void Levelmanager::Enablelevelengine() {
    if (MainContainer) MainContainer->SetActive(true);
}

// Hides only the accelerate hint; the tilt hint and the pause panel's hint are left as they are.
void Levelmanager::disableHelpAccel() {
    if (AccelrateHelp) AccelrateHelp->SetActive(false);
}

/*
 * Keeps the race HUD's labels and panels in step with the race manager and the player's bike.
 * Start empties the labels, picks the drift or the ordinary panels and then applies the race
 * state; from there Update searches for the player until it is found and refreshes the displays
 * that fit the state. Timed messages run as coroutines beside that loop, and the label's own text
 * tells whether one is showing. The rider's animation is chosen from the bike's direction, lean
 * and speed.
 */
#include "hud/RaceUI.h"

#include <algorithm>

#include "platform/core/Format.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "state/DriftScore.h"
#include "state/PrefKeys.h"
#include "state/Texts.h"
#include "vehicle/Motorbike_Controller.h"

kv::Ref<RaceUI> RaceUI::instance;
bool RaceUI::Backmoving = false;

namespace {

// Label and panel references may be unset; these two helpers skip such ones, so callers need no
// checks of their own.
void Write(const kv::Ref<kv::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

void Show(const kv::Ref<kv::GameObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}

}  // namespace

void RaceUI::Awake() {
    instance = this;
}

void RaceUI::OnDestroy() {
    // Cleared only while it still points here, so a HUD that has registered since keeps its place.
    if (instance.get() == this) instance = nullptr;
    // A static outlives this object, so without the reset the next race could begin with the flag
    // still set.
    Backmoving = false;
}

void RaceUI::Start() {
    ClearUI();
    ConfigureUI();
    UpdateUIPanels();
    Invoke(&RaceUI::callaferdelay, kFindBikeDelay);
}

void RaceUI::callaferdelay() {
    // Does nothing if the player is still unknown; FindPlayer fetches the bike itself when it
    // finds one later.
    if (player) Player_biker = player->GetComponent<Motorbike_Controller>();
}

void RaceUI::Update() {
    if (player) {
        RaceTypeDisplay();
        VehicleDisplay();
    } else {
        // The frame that finds the player only stores it; its displays begin on the next frame.
        FindPlayer();
    }
    RaceManager* race = RaceManager::instance;
    if (!race) return;
    switch (race->_raceState) {
        case RaceState::StartingGrid:
            StartingGridDisplay();
            break;
        case RaceState::Racing:
            InRaceStandingsDisplay();
            WrongWayDisplay();
            break;
        default:
            break;  // the end-of-race screens run on their own
    }
}

void RaceUI::FindPlayer() {
    kv::GameObject* go = kv::GameObject::FindWithTag("Player");
    if (!go) return;
    player = go->GetComponent<Statistics>();
    Player_biker = go->GetComponent<Motorbike_Controller>();
    driftpointcontroller = nullptr;
    // The score component is found by its interface, not its class. The loop does not stop at a
    // match, so the last one is kept.
    for (const auto& c : go->components())
        if (dynamic_cast<IDriftScore*>(c.get())) driftpointcontroller = c.get();
}

IDriftScore* RaceUI::DriftScore() const {
    // Gives null when the player has no drift score, since casting a null pointer yields null.
    return dynamic_cast<IDriftScore*>(driftpointcontroller.get());
}

// The player's row is known by its record, whatever name the player races under.
bool RaceUI::IsPlayerRecord(const Statistics* record) const {
    return record && (record == player.get() || record->IsPlayer());
}

// ---- Lifecycle steps -------------------------------------------------------------------------

void RaceUI::ClearUI() {
    for (RacerInfoUI& row : startingGrid) {
        Write(row.position, "");
        Write(row.name, "");
        Write(row.vehicleName, "");
    }
    // Standings rows keep fixed numbers, index plus one, so the first row reads 1.
    for (size_t i = 0; i < racingUI.inRaceStandings.size(); ++i)
        Write(racingUI.inRaceStandings[i].position, std::to_string(i + 1));
    for (std::vector<RacerInfoUI>* list : {&raceResults, &driftResults}) {
        for (RacerInfoUI& row : *list)
            for (kv::Ref<kv::Text>* label :
                 {&row.position, &row.name, &row.vehicleName, &row.bestLapTime, &row.totalTime})
                Write(*label, "");
    }
    Write(racingUI.raceInfo, "");
    Write(racingUI.countdown, "");
    Write(racingUI.finishedText, "");
    for (kv::Ref<kv::Text>& label : rewardTexts) Write(label, "");
}

void RaceUI::ConfigureUI() {
    RaceManager* race = RaceManager::instance;
    if (!race) return;
    bool drift = race->_raceType == RaceType::Drift;
    Show(driftUI.driftPanel, drift);
    // Exactly one of the two results tables is switched on, by race type.
    Show(raceResultsPanel, !drift);
    Show(driftResultsPanel, drift);
    if (!drift) return;
    Write(driftUI.goldPoints, kv::FormatN0(static_cast<double>(race->goldDriftPoints)));
    Write(driftUI.silverPoints, kv::FormatN0(static_cast<double>(race->silverDriftPoints)));
    Write(driftUI.bronzePoints, kv::FormatN0(static_cast<double>(race->bronzeDriftPoints)));
}

// Panels per race state; the grid state leaves them as the scene set them.
void RaceUI::UpdateUIPanels() {
    RaceManager* race = RaceManager::instance;
    if (!race || race->_raceState == RaceState::StartingGrid) return;
    RaceState s = race->_raceState;
    // Every panel is tested against the same state, so at most one is shown: on Paused, racePanel
    // goes off and pausePanel comes on.
    Show(startingGridPanel, false);
    Show(racePanel, s == RaceState::Racing);
    Show(pausePanel, s == RaceState::Paused);
    Show(failRacePanel, s == RaceState::KnockedOut);
    Show(raceCompletePanel, s == RaceState::Complete);
    Show(replayPanel, s == RaceState::Replay);
}

void RaceUI::SetFailRace(const std::string& title, const std::string& reason) {
    Write(failTitle, title);
    Write(failReason, reason);
}

// ---- Countdown and messages -----------------------------------------------------------------

void RaceUI::SetCountDownText(const std::string& value) {
    Write(racingUI.countdown, value);
}

void RaceUI::StartCountDown(float time) {
    // Written before the check below, so that reaching the level lets the countdown start in this
    // same call. On earlier levels any other stored value ends the call without a countdown.
    if (CareerLink::CurrentLevel() >= kHelpFreeLevel) kv::PlayerPrefs::SetInt(Keys::kNeedHelp, kNeedHelpNone);
    if (kv::PlayerPrefs::GetInt(Keys::kNeedHelp) != kNeedHelpNone) return;
    if (RaceManager* race = RaceManager::instance) StartCoroutine(race->Countdown(time));
}

void RaceUI::ShowRaceInfo(const std::string& info, float time, const kv::Color& c) {
    StartCoroutine(RaceInfo(info, time, c));
}

// The text and colour are taken by value because the coroutine outlives the call; references to
// the caller's arguments could dangle after the first wait.
kv::Routine RaceUI::RaceInfo(std::string info, float time, kv::Color c) {
    kv::Ref<kv::Text> label = racingUI.raceInfo;
    if (!label) co_return;
    // A label with text is busy. Only the message text is queued; its time and colour are dropped.
    if (!label->text().empty()) {
        raceInfos.push_back(info);
        co_return;
    }
    label->SetText(info);
    c.a = 1.0f;
    label->SetColor(c);
    co_await kv::WaitForSeconds{time};
    // The label is tested again after each wait, as it may be destroyed meanwhile. The fade takes
    // about 1 / kMessageFadeRate seconds.
    while (label && label->alpha() > 0.0f) {
        label->SetAlpha(label->alpha() - kMessageFadeRate * kv::Time::deltaTime());
        if (label->alpha() > 0.0f) co_await kv::NextFrame{};
    }
    if (!label) co_return;
    // Must be emptied before the next message starts, or that one would find the label busy and
    // queue itself again.
    label->SetText("");
    if (raceInfos.empty()) co_return;
    // Last in, first out: if A and then B were queued, B shows first and A after it.
    std::string newest = raceInfos.back();
    raceInfos.pop_back();
    StartCoroutine(RaceInfo(newest, kQueuedMessageSeconds, kv::Color::white));
}

kv::Routine RaceUI::ShowDriftRaceInfo(std::string info, kv::Color c) {
    kv::Ref<kv::Text> label = driftUI.driftStatus;
    if (!label) co_return;
    // There is no queue here: a new status overwrites the one showing.
    label->SetText(info);
    label->SetColor(c);
    co_await kv::WaitForSeconds{kDriftStatusSeconds};
    if (label) label->SetText("");
}

std::string RaceUI::GetPrevLapTime() const {
    const std::string& last = Texts::Get("raceUI.last");
    if (player && !player->prevLapTime.empty()) return last + player->prevLapTime;
    return last + Texts::Get("raceUI.noTime");
}

std::string RaceUI::GetBestLapTime() const {
    // The key is built from the active scene's name, so the record read belongs to this scene.
    const std::string key = Keys::BestTime(kv::SceneManager::ActiveSceneName());
    const std::string& best = Texts::Get("raceUI.best");
    if (kv::PlayerPrefs::HasKey(key)) return best + kv::PlayerPrefs::GetString(key);
    return best + Texts::Get("raceUI.noTime");
}

// ---- Race animation choice ------------------------------------------------------------------

void RaceUI::ChangeAnim(const std::string& AnimToPlay, float SpeedAnim) {
    RiderAnimator* anim = Player_biker ? Player_biker->MyANim.get() : nullptr;
    // The trigger fires only when the name changes, so calling this repeatedly does not set it
    // again; the speed is applied on every call.
    if (AnimToPlay != PlayingAnim) {
        PlayingAnim = AnimToPlay;
        if (anim) anim->SetTrigger(AnimToPlay);
    }
    if (anim) anim->SetSpeed(SpeedAnim);
}

void RaceUI::RiderAnimation() {
    if (!Player_biker || RaceManager::StopAnims) return;
    const Motorbike_Controller& bike = *Player_biker;
    float speed = bike.currentSpeed;
    bool moving = speed != 0.0f;
    // The order of the tests sets the priority: reversing beats leaning, and leaning beats the
    // speed bands.
    if (bike.MovingDirection == -1.0f && moving) {
        ChangeAnim("BackWardAnim", 1.0f);
        Backmoving = true;
        return;
    }
    if (bike.targetAngle.z <= -0.1f && moving) {
        ChangeAnim("leanrightAnim", 0.3f);
    } else if (bike.targetAngle.z >= 0.1f && moving) {
        ChangeAnim("leanleftAnim", 0.3f);
    } else if (speed <= 2.0f) {
        bool racing = RaceManager::instance && RaceManager::instance->_raceState == RaceState::Racing;
        // Outside the Racing state a slow bike keeps its current animation.
        if (racing) ChangeAnim("OneLegControlAnim", 1.0f);
    } else if (speed >= 3.0f && speed <= 10.0f) {
        ChangeAnim("startfromzeroAnim", 1.0f);
    } else if (speed >= 5.0f) {
        // The band above has already taken speeds up to 10, so 7 gives startfromzeroAnim and this
        // loop begins only beyond 10.
        ChangeAnim("driveloopanim", 0.3f);
    } else {
        // At 2.5 without a lean, for example, Backmoving keeps its value too, since the reset
        // below is skipped.
        return;  // between the bands: nothing changes
    }
    Backmoving = false;
}

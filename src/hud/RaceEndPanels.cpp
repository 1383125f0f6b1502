/*
 * Turns the end of a race into its result: rank, reward, unlock, result tables and the ways out to
 * other scenes. Update polls RaceManager, handles completion and each state change once, then
 * refreshes the results for as long as the state is Complete. Completion stores the outcome in the
 * shared RaceResult and the reward in the HUD's TempCoins, from which the doubling offer later
 * works. The exit methods restore time and volume first, set whether the menu should open at its
 * levels, and then load a scene. A forced failure records its result before any such load.
 */
#include "hud/RaceEndPanels.h"

#include <algorithm>

#include "ads/AdsIAPBridge.h"
#include "flow/LoadingScene.h"
#include "flow/SceneNames.h"
#include "flow/SoundManager.h"
#include "hud/RaceUI.h"
#include "platform/app/StateJson.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "race/CareerUnlock.h"
#include "race/DriftPointController.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "state/PlayerData.h"
#include "state/PrefKeys.h"
#include "state/Texts.h"

kv::Ref<RaceEndPanels> RaceEndPanels::instance;
std::function<void(bool)> MenuReturn::setComingForLevels;

namespace {

// The menu scene's name of an older layout, kept by scenes that never set their own: this game's
// menu scene has another name.
const char* const kLegacyMenuScene = "Menu";
constexpr float kFullVolume = 1.0f;
constexpr int kNoRank = 0;

void Write(const kv::Ref<kv::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

void Show(const kv::Ref<kv::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

std::string Money(int amount) {
    return Texts::Get("raceEnd.money") + std::to_string(amount);
}

// A node counts as its own ancestor here, since the walk starts at `of` itself.
bool IsAncestorOf(const kv::Transform* node, const kv::Transform* of) {
    for (const kv::Transform* t = of; t; t = t->parent())
        if (t == node) return true;
    return false;
}

// Hides every active element below `node` except `keep` and the nodes that lead to it.
void HideAllBut(kv::Transform* node, const kv::Transform* keep) {
    for (kv::Transform* child : node->children()) {
        if (child == keep) continue;
        // A child on the way to `keep` must stay active, because deactivating it would hide `keep`
        // too; only its other descendants are hidden.
        if (IsAncestorOf(child, keep)) {
            HideAllBut(child, keep);
            continue;
        }
        if (child->gameObject()->activeSelf()) child->gameObject()->SetActive(false);
    }
}

}  // namespace

// ---- FailBoostInfo ---------------------------------------------------------------------------

void FailBoostInfo::Start() {
    const size_t tip = kv::Random::Range(0, kDrawEnd) >= kSecondTipFrom ? 1 : 0;
    // A list too short for the drawn tip, or an empty slot in it, simply shows nothing.
    if (tip < MyInfo.size() && MyInfo[tip]) MyInfo[tip]->SetActive(true);
}

void FailBoostInfo::close() {
    gameObject()->SetActive(false);
}

// ---- lifetime and state changes --------------------------------------------------------------

void RaceEndPanels::Awake() {
    instance = this;
    kv::AddStateSection("raceResult", [](kv::World&) { return RaceResultState(); });
}

void RaceEndPanels::OnDestroy() {
    // Cleared only if it still points here; a newer panel may already have taken the place in its
    // own Awake.
    if (instance.get() == this) instance = nullptr;
}

RaceUI* RaceEndPanels::Hud() const {
    // A RaceUI on the same object wins over the global one. The result can be null, so callers
    // check it on each use.
    if (auto* own = GetComponent<RaceUI>()) return own;
    return RaceUI::instance.get();
}

void RaceEndPanels::Update() {
    RaceManager* race = RaceManager::instance;
    if (!race) return;
    // The flag is set before the handler runs, so completion is handled once although
    // raceCompleted stays true on later frames.
    if (race->raceCompleted && !completionSeen_) {
        completionSeen_ = true;
        OnRaceCompleted(*race);
    }
    // Compares with the last state seen, so OnStateEntered runs once per change. A state that
    // comes and goes between two updates is not noticed.
    if (race->_raceState != seenState_) {
        seenState_ = race->_raceState;
        OnStateEntered(seenState_);
    }
    // The tables are rewritten every frame in this state, so times and ranks of racers still on
    // the track keep changing on screen.
    if (seenState_ != RaceState::Complete) return;
    if (race->_raceType == RaceType::Drift)
        DriftResultsDisplay();
    else
        RaceResultsDisplay();
}

void RaceEndPanels::OnStateEntered(RaceState state) {
    RaceUI* hud = Hud();
    if (!hud) return;
    if (state == RaceState::Complete && hud->raceCompletePanel) AdsIAPBridge::ShowInterestitial();
    if (state == RaceState::KnockedOut && hud->failRacePanel) {
        StartCoroutine(ActiveLevelFail());
        AdsIAPBridge::ShowInterestitial();
    }
}

void RaceEndPanels::OnRaceCompleted(RaceManager& race) {
    RaceResult& result = RaceResult::Of(&race);
    // A rank already stored means this race has been settled; returning here prevents a second
    // reward and a second unlock.
    if (result.finalRank != 0) return;
    const Statistics* player = race.PlayerStatistics();
    const int rank = player ? player->rank : kNoRank;
    const bool podium = rank >= 1 && rank <= RaceManager::kPodiumRanks;
    result.finalRank = rank;
    result.finishedText = Texts::Get(podium ? "race.raceCompleted" : "race.raceLost");
    // Runs before the texts are written, clearing the racing panel so that only the finished word
    // remains on it.
    DisableRacePanelChildren();
    SetFinishedText(result.finishedText);
    SetRewardText(CareerLink::CurrentLevelReward(), rank);
    // The order of the conditions matters: AdvanceOnPodium changes progress, so it may run only
    // for a podium rank, and SetComingForMode follows only when it reports an advance.
    if (podium && CareerUnlock::AdvanceOnPodium(CareerLink::CurrentMode(), CareerLink::CurrentLevel()))
        CareerLink::SetComingForMode();
}

kv::Routine RaceEndPanels::ActiveLevelFail() {
    co_await kv::WaitForSeconds{kFailPanelAgainSeconds};
    // The HUD is looked up after the wait rather than before it, since it may have changed or gone
    // in the meantime.
    if (RaceUI* hud = Hud()) Show(hud->failRacePanel, true);
    AdsIAPBridge::ShowInterestitial();
}

// ---- results -----------------------------------------------------------------------------------

void RaceEndPanels::RaceResultsDisplay() {
    RaceUI* hud = Hud();
    RankManager* ranks = RankManager::instance;
    if (!hud || !ranks || hud->raceResults.empty()) return;
    RaceManager* race = RaceManager::instance;
    const bool speedTrap = race && race->_raceType == RaceType::SpeedTrap;
    // The smallest of three limits, so no index leaves either list: 6 racers, 4 table rows and 6
    // ranks give at most 4 rows. An empty rank list gives 0, whatever totalRacers says.
    const int rows =
        std::min({std::clamp(ranks->totalRacers, 1, kMaxResultRows),
                  static_cast<int>(hud->raceResults.size()), static_cast<int>(ranks->racerRanks.size())});
    int filled = 0;
    for (int i = 0; i < rows; ++i, ++filled) {
        const Ranker& entry = ranks->racerRanks[static_cast<size_t>(i)];
        kv::GameObject* racer = entry.racer.get();
        const Statistics* record = racer ? racer->GetComponent<Statistics>() : nullptr;
        // Stops at the first entry without a record. The break skips the increment of filled, so
        // this row and all later ones are hidden below.
        if (!record) break;
        const RacerInfoUI& row = hud->raceResults[static_cast<size_t>(i)];
        std::string name = record->racerDetails.racerName;
        if (speedTrap)
            name += Texts::Get("raceEnd.speedTrapOpen") + kv::FormatGeneral(entry.speedRecord) +
                    Texts::Get("raceEnd.speedTrapClose");
        Write(row.position, std::to_string(record->rank));
        Write(row.name, name);
        // Knocked out is tested first, so it takes precedence over a finished time; a racer who is
        // neither gets the still-running text.
        Write(row.totalTime, record->knockedOut     ? Texts::Get("raceEnd.knockedOutTime")
                             : record->finishedRace ? record->totalRaceTime
                                                    : Texts::Get("raceEnd.runningTime"));
        Write(row.bestLapTime,
              record->bestLapTime.empty() ? Texts::Get("raceEnd.noLapTime") : record->bestLapTime);
        Write(row.vehicleName, record->racerDetails.vehicleName);
    }
    // Rows past the field stay hidden rather than showing empty bars.
    for (size_t i = 0; i < hud->raceResults.size(); ++i)
        if (kv::Text* pos = hud->raceResults[i].position.get(); pos && pos->transform()->parent())
            pos->transform()->parent()->gameObject()->SetActive(static_cast<int>(i) < filled);
}

void RaceEndPanels::DriftResultsDisplay() {
    RaceManager* race = RaceManager::instance;
    const Statistics* player = race ? race->PlayerStatistics() : nullptr;
    const auto* drift = player ? player->GetComponent<DriftPointController>() : nullptr;
    // drift is null when the race, the player or the controller is missing, so this one test
    // covers all three.
    if (!drift) return;
    const DriftResults& d = driftResults;
    Write(d.totalPoints,
          Texts::Get("raceEnd.totalPoints") + kv::FormatN0(static_cast<double>(drift->totalDriftPoints)));
    Write(d.driftRaceTime, Texts::Get("raceEnd.driftTime") + player->totalRaceTime);
    Write(d.bestDrift, Texts::Get("raceEnd.bestDrift") + kv::FormatN0(static_cast<double>(drift->bestDrift)) +
                           Texts::Get("raceEnd.points"));
    Write(d.longestDrift, Texts::Get("raceEnd.longestDrift") +
                              kv::FormatFixed(static_cast<double>(drift->longestDrift), 2) +
                              Texts::Get("raceEnd.seconds"));
    Show(d.gold, player->rank == 1);
    Show(d.silver, player->rank == 2);
    // Bronze stands for every place from third down, not just third; rank 0 shows no medal.
    Show(d.bronze, player->rank > 2);
}

// ---- race end hand-off -------------------------------------------------------------------------

void RaceEndPanels::DisableRacePanelChildren() {
    RaceUI* hud = Hud();
    // Without a finished text there would be nothing to keep, so the panel is left as it is.
    if (!hud || !hud->racingUI.finishedText || !hud->racePanel) return;
    HideAllBut(hud->racePanel->transform(), hud->racingUI.finishedText->transform());
}

void RaceEndPanels::SetFinishedText(const std::string& word) {
    if (RaceUI* hud = Hud()) Write(hud->racingUI.finishedText, word);
}

// Second and third place get a fraction of the full reward, any other place below first gets 0.
// Multiplying before dividing means the whole-number result is rounded down only once, at the end.
int RaceEndPanels::RewardShare(int currency, int pos) {
    switch (pos) {
        case 1:
            return currency;
        case 2:
            return currency * kSecondShareQuarters / 4;
        case 3:
            return currency * kThirdShareHalves / 2;
        default:
            return 0;
    }
}

std::string RaceEndPanels::OrdinalSuffix(int pos) {
    // 11, 12 and 13 are deliberately not listed with 1, 2 and 3: they reach the default and get
    // the "th" ending.
    switch (pos) {
        case 1:
        case 21:
            return Texts::Get("raceEnd.ordinalSt");
        case 2:
        case 22:
            return Texts::Get("raceEnd.ordinalNd");
        case 3:
        case 23:
            return Texts::Get("raceEnd.ordinalRd");
        default:
            return Texts::Get("raceEnd.ordinalTh");
    }
}

// Pays the reward as well as writing it. Payment belongs to the reward label: where rewardCurrency
// is unset, neither the balance nor TempCoins changes. Calling it twice would pay twice;
// OnRaceCompleted guards against that.
void RaceEndPanels::SetRewardText(int currency, int pos) {
    RaceUI* hud = Hud();
    if (!hud) return;
    if (rewardTexts.rewardCurrency) {
        const int reward = RewardShare(currency, pos);
        if (reward > 0) PlayerData::AddCurrency(reward);
        // Kept as the base amount for the doubling offer.
        hud->TempCoins = reward;
        RaceResult::Of(RaceManager::instance.get()).rewardCredited = reward;
        Write(rewardTexts.rewardCurrency, Money(reward));
    }
    Write(rewardTexts.RacePosTxt, std::to_string(pos));
    Write(rewardTexts.racePosTag, OrdinalSuffix(pos));
    // Comes after AddCurrency so that the total shown already includes this reward.
    ShowTotalCurrency();
    Write(hud->Currentlvltxt, Texts::Get("raceEnd.stage") + std::to_string(CareerLink::CurrentLevel()));
}

void RaceEndPanels::ShowTotalCurrency() {
    if (RaceUI* hud = Hud())
        Write(hud->TotalCurrencytxt,
              Texts::Get("raceEnd.money") + kv::FormatN0(static_cast<long long>(PlayerData::GetCurrency())));
}

void RaceEndPanels::ShowFailHint(bool shown) {
    // An assigned holder takes over completely; the HUD's hint image is switched only when there
    // is none.
    if (failHintHolder) {
        failHintHolder->SetActive(shown);
        return;
    }
    if (RaceUI* hud = Hud(); hud && hud->HintFailImage) hud->HintFailImage->gameObject()->SetActive(shown);
}

void RaceEndPanels::SetFailHintFill(float amount) {
    if (RaceUI* hud = Hud(); hud && hud->HintFailImage) hud->HintFailImage->SetFillAmount(amount);
}

// ---- screen fade ---------------------------------------------------------------------------------

void RaceEndPanels::ScreenFadeOut(float speed) {
    StartCoroutine(Fade(speed));
}

// Jumps the image to opaque, then lowers its alpha by speed per second: 0.5 takes about two
// seconds. speed must be above 0, or the loop never ends.
kv::Routine RaceEndPanels::Fade(float speed) {
    RaceUI* hud = Hud();
    if (!hud || !hud->screenFade) co_return;
    kv::Ref<kv::Image> image = hud->screenFade;
    kv::Color c = image->color();
    // A visible image means a fade is already under way; a second one would make both lower the
    // alpha.
    if (c.a > 0.0f) co_return;
    c.a = 1.0f;
    image->SetColor(c);
    while (image && c.a > 0.0f) {
        co_await kv::NextFrame{};
        // The image may be destroyed during the wait, so it is checked again before use.
        if (!image) co_return;
        c.a -= speed * kv::Time::deltaTime();
        image->SetColor(c);
    }
}

// ---- double-reward offer -----------------------------------------------------------------------

void RaceEndPanels::showPreLCScoreDouble() {
    RaceUI* hud = Hud();
    if (!hud) return;
    Write(hud->doubleCoinsTxt, Texts::Get("raceEnd.doubleCoins") + std::to_string(hud->TempCoins));
    Show(hud->preLCScoreDoublePopup, true);
}

// Only asks for the video; the payment is made through OnDoubleRewardSuccess.
void RaceEndPanels::doubleMyScoreWithVideo() {
    AdsIAPBridge::ShowRewardVideo(AdsIAPBridge::kDoubleReward);
}

bool RaceEndPanels::OnDoubleRewardSuccess() {
    RaceUI* hud = Hud();
    // One doubling per race: a second watched video (or a stale offer) pays nothing more.
    if (!hud || doublePaid_) return false;
    doublePaid_ = true;
    // The counter must take the old amount before TempCoins doubles: a reward of 500 counts from
    // 500 up to 1000.
    hud->animatingScore = hud->TempCoins;
    hud->doubledCoins = false;
    hud->TempCoins = 2 * hud->TempCoins;
    StartCoroutine(ScoreDoubleAnim());
    return true;
}

// Counts the label up once per frame and credits the extra money when the count arrives, not when
// it starts.
kv::Routine RaceEndPanels::ScoreDoubleAnim() {
    co_await kv::EndOfFrame{};
    while (RaceUI* hud = Hud()) {
        hud->animatingScore += kScoreStep;
        Write(hud->doubleCoinsTxt, std::to_string(hud->animatingScore));
        if (hud->animatingScore >= hud->TempCoins && !hud->doubledCoins) {
            hud->doubledCoins = true;
            // The last step may pass the target, so the exact amount replaces the counter's value.
            Write(hud->doubleCoinsTxt, std::to_string(hud->TempCoins));
            // TempCoins is already doubled and the first half was paid at the finish, so only the
            // other half is due: 1000 shown adds 500.
            const int added = hud->TempCoins / 2;
            PlayerData::AddCurrency(added);
            RaceResult::Of(RaceManager::instance.get()).rewardCredited += added;
            ShowTotalCurrency();
            Write(rewardTexts.rewardCurrency, Money(hud->TempCoins));
            // The pop-up stays a moment longer so the final amount can be read, while the complete
            // panel is shown at once.
            Invoke(&RaceEndPanels::delayHide, kDelayHideSeconds);
            Levelcompleteup();
            co_return;
        }
        co_await kv::EndOfFrame{};
    }
}

void RaceEndPanels::delayHide() {
    if (RaceUI* hud = Hud()) Show(hud->preLCScoreDoublePopup, false);
}

void RaceEndPanels::Levelcompleteup() {
    if (RaceUI* hud = Hud()) Show(hud->raceCompletePanel, true);
}

// Declining leaves the reward as credited at the finish and goes straight on to the complete
// panel.
void RaceEndPanels::doubleMyScore_Skip() {
    delayHide();
    Levelcompleteup();
}

// ---- start-of-race nitro pop-up ----------------------------------------------------------------

void RaceEndPanels::CloseNitroPop() {
    RaceUI* hud = Hud();
    if (!hud) return;
    Show(hud->StartNitroPop, false);
    // The pop-up closes once: its close button and a nitro video must not both ask for a countdown.
    if (nitroClosed_) return;
    nitroClosed_ = true;
    hud->StartCountDown(kNitroCountdownDelay);
    // The key is separate for each level, and an existing value is left alone, so only the first
    // closing in a level writes it.
    const std::string key = Keys::NitroClose(CareerLink::CurrentLevel());
    if (!kv::PlayerPrefs::HasKey(key)) kv::PlayerPrefs::SetInt(key, 1);
}

// ---- fail screen, pause and the ways out -------------------------------------------------------

void RaceEndPanels::OpenFailBoostPage() {
    if (RaceUI* hud = Hud()) Show(hud->FailInfoPage, true);
}

void RaceEndPanels::PauseResume() {
    if (RaceManager* race = RaceManager::instance) race->PauseRace();
}

std::string RaceEndPanels::MenuScene() const {
    RaceUI* hud = Hud();
    if (!hud || hud->menuScene.empty() || hud->menuScene == kLegacyMenuScene) return SceneNames::kMenu;
    return hud->menuScene;
}

// Time scale and volume are global and outlast the scene, so a value left from a pause would carry
// over into the next one. Without a sound manager the saved volume is applied directly, with full
// volume as the default.
void RaceEndPanels::RestorePlay() {
    kv::Time::SetTimeScale(1.0f);
    if (SoundManager* sound = SoundManager::instance.get())
        sound->SetVolume();
    else
        kv::AudioListener::SetVolume(kv::PlayerPrefs::GetFloat(Keys::kMasterVolume, kFullVolume));
}

void RaceEndPanels::ThroughLoading(const std::string& scene) {
    // Set before the load because the loading screen reads NextScene to learn where to go; being
    // static, it survives the scene change.
    LoadingScene::NextScene = scene;
    kv::SceneManager::LoadScene(SceneNames::kLoading);
}

namespace {

// A paused race set back to racing at full speed, so that the forced failure can end it.
RaceManager* UnpauseForFailure() {
    RaceManager* race = RaceManager::instance;
    // Null means the race was not paused, so callers use the result both as the test and as the
    // race to fail.
    if (!race || race->_raceState != RaceState::Paused) return nullptr;
    race->_raceState = RaceState::Racing;
    return race;
}

}  // namespace

// The forced failure's rank stands only until the rank keeper's next round: take the result now.
void RaceEndPanels::ForceFailure(RaceManager& race) {
    race.MakeFaillForcily();
    // Nothing to record if the failure did not complete the race, or if Update has already handled
    // the completion.
    if (!race.raceCompleted || completionSeen_) return;
    // Set here as well, so that the next Update does not process the same completion again.
    completionSeen_ = true;
    OnRaceCompleted(race);
}

// Has three outcomes. A paused race is failed and the same scene reloaded; otherwise a HUD with
// fadeOnExit and a fade image reloads the scene without a failure; any other HUD leads to the
// menu's levels.
void RaceEndPanels::Restart() {
    RaceUI* hud = Hud();
    const std::string active = kv::SceneManager::ActiveSceneName();
    if (RaceManager* race = UnpauseForFailure()) {
        RestorePlay();
        LoadingScene::NextScene = active;
        // The result must be recorded before the load, while the race and its statistics are still
        // there.
        ForceFailure(*race);
        kv::SceneManager::LoadScene(SceneNames::kLoading);
        return;
    }
    RestorePlay();
    if (hud && hud->fadeOnExit && hud->screenFade) {
        ThroughLoading(active);
        return;
    }
    MenuReturn::SetComingForLevels(true);
    ThroughLoading(MenuScene());
}

// Unlike Restart, a paused race is failed but the scene stays, leaving the player on its end
// screens. Otherwise it leaves for the menu's levels.
void RaceEndPanels::Restart_LF() {
    if (RaceManager* race = UnpauseForFailure()) {
        RestorePlay();
        ForceFailure(*race);
        return;
    }
    RestorePlay();
    MenuReturn::SetComingForLevels(true);
    ThroughLoading(MenuScene());
}

void RaceEndPanels::NextLevel() {
    RestorePlay();
    MenuReturn::SetComingForLevels(true);
    ThroughLoading(MenuScene());
}

void RaceEndPanels::MainMenu() {
    RestorePlay();
    // False opens the menu without heading for the levels, unlike the other ways back to it here.
    MenuReturn::SetComingForLevels(false);
    LoadingScene::NextScene = MenuScene();
    // Loads the menu directly, without passing through the loading screen.
    kv::SceneManager::LoadScene(MenuScene());
}

void RaceEndPanels::Exit() {
    RaceManager* race = RaceManager::instance;
    // A paused race is resumed through its manager before leaving; RestorePlay follows so that its
    // time scale and volume are the ones that stand.
    if (race && race->_raceState == RaceState::Paused) PauseResume();
    RestorePlay();
    MenuReturn::SetComingForLevels(true);
    kv::SceneManager::LoadScene(MenuScene());
}

#pragma once
// The race HUD's end-of-race flow, beside RaceUI on the HUD's object and working on RaceUI's panel
// fields: the results table and the credited reward, the double-reward offer, the fail screen with
// its tips page, the interstitials at the state changes, pause and the ways out of the race
// (restart, next level, menu, exit). Every way out of a paused race gives the game its clock and
// its sound back first, so the next scene does not start frozen or silent.
#include <functional>
#include <string>

#include "ads/RewardTargets.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "race/RaceEndLinks.h"
#include "race/RaceManager.h"

class RaceUI;

// The tips page of the fail screen: shows one of its first two tips, drawn when first opened.
class FailBoostInfo : public kv::Behaviour {
public:
    static constexpr int kDrawEnd = 6;        // a whole number from 0 to 5...
    static constexpr int kSecondTipFrom = 3;  // ...from 3 on shows the second tip
    std::vector<kv::Ref<kv::GameObject>> MyInfo;

    void Start() override;
    void close();
};

// The menu's static that makes it open on the garage; the race scene's builder installs the hook.
struct MenuReturn {
    static std::function<void(bool)> setComingForLevels;
    static void SetComingForLevels(bool on) {
        if (setComingForLevels) setComingForLevels(on);
    }
};

class RaceEndPanels : public kv::Behaviour, public IRaceResults, public IDoubleRewardTarget {
public:
    static kv::Ref<RaceEndPanels> instance;

    static constexpr int kScoreStep = 50;  // coins added to the shown amount per frame of the count-up
    static constexpr float kDelayHideSeconds = 0.1f;
    static constexpr float kFailPanelAgainSeconds = 1.0f;
    static constexpr float kNitroCountdownDelay = 0.5f;  // seconds
    static constexpr int kMaxResultRows = 6;
    static constexpr int kSecondShareQuarters = 3;  // second place: three quarters of the reward
    static constexpr int kThirdShareHalves = 1;     // third place: half of it

    struct Rewards {
        kv::Ref<kv::Text> rewardCurrency, RacePosTxt, racePosTag;
    };
    struct DriftResults {
        kv::Ref<kv::Text> totalPoints, driftRaceTime, bestDrift, longestDrift;
        kv::Ref<kv::GameObject> gold, silver, bronze;
    };
    Rewards rewardTexts;
    DriftResults driftResults;
    kv::Ref<kv::GameObject> failHintHolder;  // the object holding RaceUI's HintFailImage

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // IRaceResults
    void SetRewardText(int currency, int pos) override;
    void SetFinishedText(const std::string& word) override;
    void DisableRacePanelChildren() override;
    void ScreenFadeOut(float speed) override;
    void ShowFailHint(bool shown) override;
    void SetFailHintFill(float amount) override;

    // The position's share of a level reward: 100 / 75 / 50 % for the podium, nothing after.
    static int RewardShare(int currency, int pos);
    static std::string OrdinalSuffix(int pos);

    // Double-reward offer.
    void showPreLCScoreDouble();
    void doubleMyScoreWithVideo();
    bool OnDoubleRewardSuccess() override;
    bool GiveReward() { return OnDoubleRewardSuccess(); }
    void doubleMyScore_Skip();
    void delayHide();
    void Levelcompleteup();

    // Start-of-race nitro pop-up.
    void CloseNitroPop();

    // Fail screen, pause and the ways out.
    void OpenFailBoostPage();
    void PauseResume();
    void Restart();
    void Restart_LF();
    void NextLevel();
    void MainMenu();
    void Exit();

    // Frame steps, public for the scene's own checks.
    void RaceResultsDisplay();
    void DriftResultsDisplay();
    // The scene a way out goes to when it goes to the menu.
    std::string MenuScene() const;

private:
    RaceUI* Hud() const;
    void OnStateEntered(RaceState state);
    // The player's result once the race manager reports the race completed, unless the race's own
    // end has already handed it over.
    void OnRaceCompleted(RaceManager& race);
    void ForceFailure(RaceManager& race);
    kv::Routine ActiveLevelFail();
    kv::Routine ScoreDoubleAnim();
    kv::Routine Fade(float speed);
    // Back to full speed and the stored volume before the scene changes.
    static void RestorePlay();
    static void ThroughLoading(const std::string& scene);
    void ShowTotalCurrency();

    RaceState seenState_ = RaceState::StartingGrid;
    bool doublePaid_ = false;  // the offer pays once per race
    bool nitroClosed_ = false;
    bool completionSeen_ = false;
};

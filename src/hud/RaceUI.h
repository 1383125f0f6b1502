#pragma once
// The race scene's HUD controller. Every frame it mirrors the race manager, the rank keeper, the
// player's racer record and the player's bike into labels, images and gauges: position, lap, lap
// times, drift points, speed, gear, the speedometer needle and the nitro bar. It shows the starting
// grid before the start, the live standings and the wrong-way warning while racing, the countdown
// and the race messages other parts post, and it chooses the rider animation of the player's bike.
// Every widget may be missing from a scene; a missing one is skipped.
//
// The end-of-race panels (results, fail, pause, replay, reward pop-ups) have their fields here so a
// scene can wire them; their flow is built on top of this controller.
#include <string>
#include <vector>

#include "hud/RacerInfoUI.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/MotionBlur.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMesh.h"
#include "race/RaceSceneLinks.h"

class Motorbike_Controller;
class Statistics;
class IDriftScore;
class RaceManager;

class RaceUI : public kv::Behaviour, public IRaceHud {
public:
    static kv::Ref<RaceUI> instance;
    // True while the rider shows the backward animation; read by the player's controls.
    static bool Backmoving;

    static constexpr float kMessageFadeRate = 2.0f;       // alpha per second: a 0.5 s fade
    static constexpr float kQueuedMessageSeconds = 2.0f;  // queued messages show this long
    static constexpr float kDriftStatusSeconds = 2.0f;
    static constexpr float kFindBikeDelay = 3.0f;  // seconds after start
    static constexpr int kGridPlayerRow = 5;  // the sixth grid row shows a player starting sixth or later
    static constexpr int kNoStoredPos = 100;
    static constexpr int kNeedHelpNone = -1;               // "needhelp": no help pending
    static constexpr int kHelpFreeLevel = 2;               // from this career level on, no help is pending
    static constexpr float kTextMeshSearchSeconds = 1.0f;  // between searches for the 3D gauge texts

    struct RacingUI {
        kv::Ref<kv::Text> rank, lap, currentLapTime, previousLapTime, bestLapTime, totalTime, countdown,
            raceInfo, finishedText;
        std::vector<RacerInfoUI> inRaceStandings;  // leader's row first
        std::vector<kv::Color> RefColor{{0.10f, 0.55f, 0.20f, 0.90f}, {0.08f, 0.09f, 0.16f, 0.80f}};
        kv::Color playerColor{0, 1, 0, 1};
        kv::Color normalColor{1, 1, 1, 1};
        kv::Ref<kv::Text> wrongwayText;
        kv::Ref<kv::Image> wrongwayImage;
    };
    struct DriftingUI {
        kv::Ref<kv::GameObject> driftPanel;
        kv::Ref<kv::Text> totalDriftPoints, currentDriftPoints, driftMultiplier, driftStatus, goldPoints,
            silverPoints, bronzePoints;
    };
    struct VehicleUI {
        kv::Ref<kv::Text> currentSpeed, currentGear;
        kv::Ref<kv::Image> nitroBar;
        kv::Ref<kv::TextMesh> speedText3D, gearText3D;
        kv::Ref<kv::Transform> needle;
        float minNeedleAngle = -20.0f;  // degrees
        float maxNeedleAngle = 220.0f;  // degrees
        float rotationMultiplier = 0.85f;
        float needleRotation = 0.0f;  // degrees
    };

    kv::Ref<Statistics> player;
    kv::Ref<kv::Component> driftpointcontroller;  // an IDriftScore on the player's object
    kv::Ref<kv::Image> HintFailImage;
    kv::Ref<kv::GameObject> FailInfoPage;
    kv::Ref<kv::GameObject> startingGridPanel;
    std::vector<RacerInfoUI> startingGrid;  // top row first
    kv::Ref<kv::GameObject> racePanel;
    kv::Ref<kv::GameObject> pausePanel;
    RacingUI racingUI;
    DriftingUI driftUI;
    VehicleUI vehicleUI;
    kv::Ref<kv::GameObject> failRacePanel;
    kv::Ref<kv::Text> failTitle, failReason;
    kv::Ref<kv::GameObject> raceCompletePanel;
    kv::Ref<kv::GameObject> raceResultsPanel, driftResultsPanel;
    std::vector<RacerInfoUI> raceResults, driftResults;
    std::vector<kv::Ref<kv::Text>> rewardTexts;
    kv::Ref<kv::Text> TotalCurrencytxt, Currentlvltxt;
    kv::Ref<kv::MotionBlur> MotionObject;
    kv::Ref<kv::GameObject> replayPanel;
    kv::Ref<kv::Image> progressBar;
    kv::Ref<kv::Image> screenFade;
    float fadeSpeed = 0.5f;  // alpha per second
    bool fadeOnStart = true;
    bool fadeOnExit = true;
    std::string menuScene = "Menu";
    std::vector<std::string> raceInfos;
    kv::Ref<Motorbike_Controller> Player_biker;
    std::string PlayingAnim;
    kv::Ref<kv::GameObject> StartNitroPop, StartNitroPop_closebtn;
    int NitroStartFrom = 1;
    kv::Ref<kv::GameObject> preLCScoreDoublePopup;
    kv::Ref<kv::Text> doubleCoinsTxt;
    int animatingScore = 0;
    bool doubledCoins = false;
    int TempCoins = 0;
    int StoredPos = kNoStoredPos;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // IRaceHud
    void SetCountDownText(const std::string& value) override;
    void UpdateUIPanels() override;
    void RefreshInRaceStandings() override;
    void ShowRaceInfo(const std::string& info, float time, const kv::Color& c) override;
    void ChangeAnim(const std::string& AnimToPlay, float SpeedAnim) override;
    void SetFailRace(const std::string& title, const std::string& reason) override;

    kv::Routine RaceInfo(std::string info, float time, kv::Color c);
    kv::Routine ShowDriftRaceInfo(std::string info, kv::Color c);
    void StartCountDown(float time);
    std::string GetPrevLapTime() const;
    std::string GetBestLapTime() const;

    // Frame steps, public for the scene's own checks.
    void ClearUI();
    void ConfigureUI();
    void RaceTypeDisplay();
    void StartingGridDisplay();
    void InRaceStandingsDisplay();
    void WrongWayDisplay();
    void VehicleDisplay();
    void RiderAnimation();
    void callaferdelay();

    // The drift scorer of the player, or null.
    IDriftScore* DriftScore() const;

private:
    void FindPlayer();
    void DriftDisplay(const IDriftScore& drift);
    void SpeedLabels();
    void NeedleAndNitro();
    bool IsPlayerRecord(const Statistics* record) const;
    float nextTextMeshSearch_ = 0.0f;  // real seconds
    void ShowGridRow(size_t i, const Statistics& record);
};

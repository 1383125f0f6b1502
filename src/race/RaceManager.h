#pragma once
// The one controller of a race scene: owns the race's configuration (race type, laps, racers,
// difficulty, timers), spawns the player's bike and the computer riders on the starting grid, names
// them, runs the start countdown, starts the race and holds the race state that the HUD mirrors. It
// also serves the racer records and the controllers during the race: respawning a racer on the
// track, freezing a racer that has finished, knocking racers out, ending the race, formatting times.
//
// Lifecycle: Awake (preferences) -> Start (race-type rules, nodes, spawn, names, countdown or wait
// for the help pop-up / grid view) -> Countdown -> StartRace -> racing -> EndRace or a knock-out.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "state/AiDifficulty.h"
#include "state/RaceType.h"

class Motorbike_Controller;
class Statistics;
class WaypointCircuit;

enum class RaceState {
    StartingGrid = 0,
    Racing = 1,
    Paused = 2,
    Complete = 3,
    KnockedOut = 4,
    Replay = 5,
};
const char* RaceStateName(RaceState state);

enum class PlayerSpawnPosition { Randomized = 0, Selected = 1 };
enum class AISpawnType { Randomized = 0, Order = 1 };
enum class TimerType { CountUp = 0, CountDown = 1 };

class RaceManager : public kv::Behaviour {
public:
    static kv::Ref<RaceManager> instance;
    // True once the player's race has ended; the HUD then stops choosing rider animations.
    static bool StopAnims;
    // The player's bike rides itself from "GO!" (--autopilot, the script's "autopilot on|off").
    static bool autopilot;
    // Sets the flag and, during a started race, hands the live player's bike over at once.
    static void SetAutopilot(bool on);

    // Figures of the rules.
    static constexpr int kMaxLaps = 1000;
    static constexpr int kRandomSlotFirst = 5;           // the random grid slot draw starts here...
    static constexpr int kRandomSlotEndLimit = 9;        // ...and ends before this slot (exclusive)
    static constexpr int kFirstLevelPlayerSlot = 2;      // career level 1 starts the player here
    static constexpr float kCountdownTickBelow = 0.01f;  // seconds left that count as a tick
    static constexpr float kCountdownTickSeconds = 1.0f;
    static constexpr float kGoShownSeconds = 1.0f;
    static constexpr float kRespawnHeight = 8.0f;       // scene units above the node
    static constexpr float kFreezeAfterSeconds = 1.0f;  // a finished racer rolls on this long...
    static constexpr float kFrozenSeconds = 2.0f;       // ...then stands frozen this long
    static constexpr float kEndRaceDelaySeconds = 2.0f;
    static constexpr float kFailDelaySeconds = 2.0f;
    static constexpr float kHelpResumeCountdownDelay = 0.1f;  // seconds
    static constexpr float kInfoSeconds = 2.0f;
    static constexpr int kPodiumRanks = 3;
    static constexpr int kNeedHelpNone = -1;  // "needhelp": no help pending
    static constexpr int kNeedHelpMode = 1;   // "needhelp": level-1 help mode

    kv::Ref<kv::GameObject> WinEffect;
    std::shared_ptr<kv::Material> PersonMaterial;  // the rider's material; its texture is set per bike
    AiDifficulty aiDifficulty = AiDifficulty::Custom;
    RaceType _raceType = RaceType::Circuit;
    RaceState _raceState = RaceState::StartingGrid;
    PlayerSpawnPosition _playerSpawnPosition = PlayerSpawnPosition::Randomized;
    AISpawnType _aiSpawnType = AISpawnType::Randomized;
    TimerType timerType = TimerType::CountUp;
    int totalLaps = 3;
    int totalRacers = 4;
    int playerStartRank = 4;  // grid slot, from 1
    int countdownFrom = 3;
    int currentCountdownTime = 0;
    float raceDistance = 0.0f;            // scene units, one loop
    float countdownDelay = 3.0f;          // seconds
    float countdownTimer = 1.0f;          // seconds
    float initialCheckpointTime = 10.0f;  // seconds
    float driftTimeLimit = 60.0f;         // seconds
    float eliminationTime = 30.0f;        // seconds
    float eliminationCounter = 0.0f;      // seconds
    float ghostAlpha = 0.3f;
    float goldDriftPoints = 10000.0f, silverDriftPoints = 5000.0f, bronzeDriftPoints = 1000.0f;
    kv::Ref<kv::GameObject> pathContainer;
    kv::Ref<kv::GameObject> spawnpointContainer;
    kv::Ref<kv::GameObject> checkpointContainer;
    kv::Ref<kv::GameObject> timeTrialStartPoint;
    int SelectedBikeNum = 0;
    std::vector<kv::Ref<kv::GameObject>> playerCar;  // by bike index
    kv::Ref<kv::GameObject> playerPointer, opponentPointer, racerName;
    kv::Ref<kv::GameObject> activeGhostCar;
    std::vector<kv::Ref<kv::GameObject>> opponentCars;  // consumed while spawning
    std::vector<kv::Ref<kv::GameObject>> spawnpoints;
    std::vector<std::string> opponentNamesList;  // names not yet given out
    std::vector<kv::Ref<Statistics>> eliminationList;
    std::vector<std::string> opponentNames;  // the loaded "RacerNames" lines
    std::string playerName = "You";
    const kv::Shader* ghostShader = nullptr;
    std::shared_ptr<kv::Material> ghostMaterial;
    bool startCountdown = false;
    bool continueAfterFinish = true;
    bool showRacerNames = true;
    bool showRacerPointers = true;
    bool showRaceInfoMessages = true;
    bool forceWrongwayRespawn = false;
    bool raceStarted = false;
    bool raceCompleted = false;
    bool loadRacePreferences = false;
    bool allowDuplicateRacers = false;
    bool assignAiRacerNames = true;
    bool assignPlayerName = true;
    bool enableGhostVehicle = true;
    bool useGhostMaterial = false;
    bool enableReplay = true;
    bool autoStartReplay = false;
    bool showStartingGrid = false;
    bool timeTrialAutoDrive = true;
    bool timeLimit = false;
    kv::Ref<Motorbike_Controller> Player_Bike;
    kv::Ref<kv::GameObject> mainplayer;
    bool StartEnigneSound = false;
    std::string title, reason;  // fail panel texts
    std::string countdownText;  // runtime: what the countdown last showed ("3" ... "GO!", or empty)

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Start-up.
    void ApplyRaceTypeRules();
    void ConfigureNodes();
    void SpawnRacers();
    static int SetValue(int val, int otherVal);
    void SetRacerPreferences();
    void LoadRacerNames();
    static std::string ReplaceString(std::string stringValue, const std::string& toRemove);

    // Countdown and states. Countdown and StartRace run once per race; later calls do nothing.
    kv::Routine Countdown(float delay);
    void StartCountdown(float delay);
    void StartRace();
    void SwitchRaceState(RaceState state);
    void AutoComplete();
    void PauseRace();

    // Services.
    static std::string FormatTime(float time);
    void RespawnRacer(kv::GameObject* racer, kv::GameObject* node, float ignoreCollisionTime);
    static void ChangeLayer(kv::GameObject* racer, const std::string& LayerName);
    void DisableRacerInput(kv::GameObject* racer);
    void CreateGhostVehicle(kv::GameObject* racer);

    // Race end and knock-outs.
    void EndRace(int rank);
    void KnockoutRacer(Statistics* racer);
    Statistics* GetLastPlace() const;
    void CalculateEliminationTime();
    void AllOpponentsEliminated();
    void AfterDelayFail();
    void MakeFaillForcily();
    // The level reward handed to the results panel for the position.
    void CalculateRaceRewards(int pos);
    void AutoStartReplay();
    // The fail hint's fill, driven by its tweens.
    void ChangeVal(float newValue);

    // The route on pathContainer (null without one).
    WaypointCircuit* Circuit() const;
    // The player's racer record (null before spawning).
    Statistics* PlayerStatistics() const;
    bool countdownBegun() const { return countdownBegun_; }

private:
    int SelectPlayerSlot();
    kv::GameObject* PickOpponentTemplate();
    kv::GameObject* SpawnPlayer(kv::GameObject* slot);
    void ApplyGarageTables();
    void StartCountdownOrWait();
    void NameRacer(Statistics& record);
    std::string DrawOpponentName();
    void CountdownTick();
    void ApplyAutopilot();
    void InstallLinks();
    kv::Routine RespawnRoutine(kv::Ref<kv::GameObject> racer, float ignoreCollisionTime);
    kv::Routine FreezeRoutine(kv::Ref<kv::GameObject> racer);
    kv::Routine EndRaceRoutine(int rank);
    void KnockOutPlayer(Statistics& racer, const std::string& texts, const std::string& suffix);
    void ShowFailHint();
    void ResumeFromPause();
    void EnterPause();

    bool countdownBegun_ = false;
    bool raceStartedOnce_ = false;
};

#pragma once
// What the race's end calls on the results panels above it (the HUD's end-of-race flow implements
// it), and the player's result of the race as the race ended it.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"

class RaceManager;

class IRaceResults {
public:
    virtual ~IRaceResults() = default;
    // Credits the position's share of the level reward and shows it with the position.
    virtual void SetRewardText(int currency, int pos) = 0;
    virtual void SetFinishedText(const std::string& word) = 0;
    // Hides the in-race HUD except the finished text.
    virtual void DisableRacePanelChildren() = 0;
    virtual void ScreenFadeOut(float speed) = 0;
    // The fail hint shown when the player is knocked out: its holder and its fill (0..1).
    virtual void ShowFailHint(bool shown) = 0;
    virtual void SetFailHintFill(float amount) = 0;
};

// The player's result of the race it belongs to (the live race manager's; another race's reads
// as no result).
struct RaceResult {
    kv::Ref<RaceManager> race;
    int finalRank = 0;       // the rank the race ended with (6 for a forced failure), 0 before
    int rewardCredited = 0;  // coins credited for the race, the doubled half included
    std::string finishedText;

    static RaceResult& Of(RaceManager* race);
};

struct RaceEndLinks {
    static IRaceResults* Results();
    static void Reset();
};

// The "result" entry of the race state section: null before the end.
nlohmann::json RaceResultState();

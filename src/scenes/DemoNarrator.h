#pragma once
// The headless demo's voice during a race: prints to the console, as a player would read them off
// the screen, the level's name, the countdown, each of the player's laps with its time and
// position, the finishing position, and then the reward, the new balance and what was unlocked.
// Only demo runs add it to the race scenes.
#include <array>
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"

class RaceManager;
class Statistics;

namespace kv {
class Scene;
}

class DemoNarrator : public kv::Behaviour {
public:
    void Start() override;
    void Update() override;

private:
    void TellLevel();
    void TellCountdown(const RaceManager& race);
    void TellLaps(const Statistics& player);
    void TellFinish(const Statistics& player);
    void TellResults(RaceManager& race);
    void TellUnlocks();

    std::string lastCountdown_;
    int lapsTold_ = 0;
    int currencyBefore_ = 0;
    std::array<int, 3> unlockedBefore_{};  // the career counters of stadium, beach and city at the start
    std::optional<float> overSince_;       // unscaled seconds at which the race was seen over
    bool levelTold_ = false;
    bool finishTold_ = false;
    bool resultsTold_ = false;
};

// Adds the narrator to a race scene being built.
void AddDemoNarrator(kv::Scene& scene);

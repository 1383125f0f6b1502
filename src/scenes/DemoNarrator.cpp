#include "scenes/DemoNarrator.h"

#include <array>
#include <iostream>

#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "race/CareerUnlock.h"
#include "race/RaceEndLinks.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "scenes/RaceTracks.h"
#include "state/PrefKeys.h"
#include "state/Texts.h"

namespace {

// How long after the race's end the results are awaited before the balance is told as it stands
// (game seconds; the results panel opens after the 2 s celebration).
constexpr float kResultsWaitSeconds = 5.0f;

constexpr std::array<int, 3> kCareerModes = {CareerUnlock::kStadium, CareerUnlock::kBeach,
                                             CareerUnlock::kCity};
constexpr std::array<const char*, 3> kThemeTextKeys = {"demo.themeStadium", "demo.themeBeach",
                                                       "demo.themeCity"};

std::array<int, 3> UnlockedCounts() {
    std::array<int, 3> counts{};
    for (size_t i = 0; i < kCareerModes.size(); ++i) counts[i] = CareerUnlock::Unlocked(kCareerModes[i]);
    return counts;
}

// One line of the demo, flushed at once so that a reader of the pipe sees it as it happens.
void Say(const std::string& line) {
    std::cout << line << std::endl;
}

}  // namespace

void DemoNarrator::Start() {
    currencyBefore_ = kv::PlayerPrefs::GetInt(Keys::kCurrency, 0);
    unlockedBefore_ = UnlockedCounts();
}

void DemoNarrator::Update() {
    TellLevel();
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    TellCountdown(*race);
    if (const Statistics* player = race->PlayerStatistics()) {
        TellLaps(*player);
        TellFinish(*player);
    }
    TellResults(*race);
}

void DemoNarrator::TellLevel() {
    if (levelTold_) return;
    const nlohmann::json& track = OpenTrack::Figures();
    if (!track.is_object() || !track.contains("name")) return;
    levelTold_ = true;
    Say(kv::Format(Texts::Get("demo.level"), track.value("level", 0), track.value("name", std::string())));
}

void DemoNarrator::TellCountdown(const RaceManager& race) {
    if (race.countdownText == lastCountdown_) return;
    lastCountdown_ = race.countdownText;
    if (!lastCountdown_.empty()) Say(kv::Format(Texts::Get("demo.countdown"), lastCountdown_));
}

void DemoNarrator::TellLaps(const Statistics& player) {
    // Statistics::lap is the lap being ridden, from 1: every lap below it is done.
    while (lapsTold_ < player.lap - 1) {
        ++lapsTold_;
        Say(kv::Format(Texts::Get("demo.lap"), lapsTold_, player.prevLapTime, player.rank));
    }
}

void DemoNarrator::TellFinish(const Statistics& player) {
    if (finishTold_ || (!player.finishedRace && !player.knockedOut)) return;
    finishTold_ = true;
    Say(kv::Format(Texts::Get(player.knockedOut ? "demo.knockedOut" : "demo.finished"), player.rank,
                   player.totalRaceTime));
}

void DemoNarrator::TellResults(RaceManager& race) {
    if (resultsTold_ || (!race.raceCompleted && race.title.empty())) return;
    const RaceResult& result = RaceResult::Of(&race);
    // The results panel credits the reward when it opens; a race without one is told after a wait.
    if (result.finalRank == 0) {
        if (!overSince_) overSince_ = kv::Time::unscaledTime();
        if (kv::Time::unscaledTime() - *overSince_ < kResultsWaitSeconds) return;
    }
    resultsTold_ = true;
    if (!result.finishedText.empty()) Say(result.finishedText);
    const int balance = kv::PlayerPrefs::GetInt(Keys::kCurrency, 0);
    Say(kv::Format(Texts::Get("demo.reward"), balance - currencyBefore_, balance));
    TellUnlocks();
}

void DemoNarrator::TellUnlocks() {
    const std::array<int, 3> counts = UnlockedCounts();
    bool opened = false;
    for (size_t i = 0; i < counts.size(); ++i) {
        for (int level = unlockedBefore_[i] + 1; level <= counts[i]; ++level) {
            Say(kv::Format(Texts::Get("demo.unlocked"), Texts::Get(kThemeTextKeys[i]), level));
            opened = true;
        }
    }
    if (!opened) Say(Texts::Get("demo.nothingUnlocked"));
}

void AddDemoNarrator(kv::Scene&) {
    kv::GameObject::Create("DemoNarrator")->AddComponent<DemoNarrator>();
}

// The in-race displays of the HUD controller: race-type labels, starting grid, live standings,
// wrong-way warning and the bike's gauges.
#include <algorithm>

#include "hud/RaceUI.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "state/DriftScore.h"
#include "state/Texts.h"
#include "vehicle/Motorbike_Controller.h"

namespace {

const std::string& T(std::string_view key) {
    return Texts::Get(key);
}

// Skips a label the scene doesn't have, so the displays below can write every label
// unconditionally. An empty text is how they blank one.
void Write(const kv::Ref<kv::Text>& label, const std::string& text) {
    if (label) label->SetText(text);
}

void Tint(const kv::Ref<kv::Text>& label, const kv::Color& c) {
    if (label) label->SetColor(c);
}

// Gives null both for an entry with no racer and for a racer without a Statistics component. The
// loops over the ranks stop at the first such entry rather than skip it.
Statistics* RecordOf(const Ranker& entry) {
    return entry.racer ? entry.racer->GetComponent<Statistics>() : nullptr;
}

// The background of a starting-grid row: the image on the parent of its name label.
kv::Image* GridBackground(const RacerInfoUI& row) {
    if (!row.name || !row.name->transform()->parent()) return nullptr;
    return row.name->transform()->parent()->gameObject()->GetComponent<kv::Image>();
}

// Count-down clocks stop at zero rather than showing a negative time.
std::string ClockText(float seconds) {
    return RaceManager::FormatTime(std::max(seconds, 0.0f));
}

}  // namespace

// ---- Race-type labels -----------------------------------------------------------------------

void RaceUI::RaceTypeDisplay() {
    // Until both the race manager and the player's record exist, nothing is written and the labels
    // keep their last text.
    RaceManager* race = RaceManager::instance;
    if (!race || !player) return;
    const Statistics& me = *player;
    int racers = RankManager::instance ? RankManager::instance->currentRacers : 0;
    std::string laps = std::to_string(me.lap) + "/" + std::to_string(race->totalLaps);
    std::string rank = T("raceUI.pos") + std::to_string(me.rank) + "/" + std::to_string(racers);
    std::string total = T("raceUI.total") + me.totalRaceTime;
    // The first switch chooses only the lap label and the second one the rest, so a type can share
    // one part and differ in the other. A time trial shows the lap without a total here, then
    // takes the default branch below.
    switch (race->_raceType) {
        case RaceType::TimeTrial:
            Write(racingUI.lap, T("raceUI.lap") + std::to_string(me.lap));
            break;
        case RaceType::Checkpoints: {
            // Checkpoints are counted over the whole race, not per lap: 8 checkpoints and 3 laps
            // give a total of 24.
            int all = static_cast<int>(me.checkpoints.size()) * race->totalLaps;
            Write(racingUI.lap,
                  T("raceUI.checkpoint") + std::to_string(me.checkpoint) + "/" + std::to_string(all));
            break;
        }
        default:
            Write(racingUI.lap, T("raceUI.lap") + laps);
            break;
    }
    switch (race->_raceType) {
        case RaceType::Checkpoints:
            Write(racingUI.rank, rank);
            Write(racingUI.currentLapTime, T("raceUI.timeColon") + me.currentLapTime);
            // Labels a race type doesn't use are written as empty, because text set earlier would
            // otherwise stay on screen.
            Write(racingUI.totalTime, "");
            Write(racingUI.previousLapTime, "");
            break;
        case RaceType::Elimination:
            Write(racingUI.rank, rank);
            // The time label shows the elimination countdown here, not the lap time that the other
            // types put in it.
            Write(racingUI.currentLapTime, T("raceUI.timeColon") + ClockText(race->eliminationCounter));
            Write(racingUI.totalTime, total);
            Write(racingUI.previousLapTime, GetPrevLapTime());
            break;
        case RaceType::Drift:
            Write(racingUI.rank, "");
            Write(racingUI.currentLapTime, T("raceUI.time") + me.currentLapTime);
            Write(racingUI.totalTime, total);
            Write(racingUI.previousLapTime, GetPrevLapTime());
            // The drift labels are touched only in a drift race and only while the player has a
            // scorer; otherwise they keep their text.
            if (IDriftScore* drift = DriftScore()) DriftDisplay(*drift);
            break;
        default:
            Write(racingUI.rank, rank);
            Write(racingUI.currentLapTime, T("raceUI.current") + me.currentLapTime);
            Write(racingUI.totalTime, total);
            Write(racingUI.previousLapTime, GetPrevLapTime());
            break;
    }
    Write(racingUI.bestLapTime, GetBestLapTime());
}

// The total is always shown, while the running drift and the multiplier are blank when they have
// nothing to tell: 0 current points give an empty text, and so does a multiplier of 1, while 2 is
// the first one shown.
void RaceUI::DriftDisplay(const IDriftScore& drift) {
    const std::string& pts = T("raceUI.points");
    Write(driftUI.totalDriftPoints, kv::FormatN0(static_cast<double>(drift.TotalDriftPoints())) + pts);
    float current = drift.CurrentDriftPoints();
    Write(driftUI.currentDriftPoints,
          current > 0.0f ? T("raceUI.plus") + kv::FormatN0(static_cast<double>(current)) + pts : "");
    int multiplier = drift.DriftMultiplier();
    Write(driftUI.driftMultiplier, multiplier >= 2 ? T("raceUI.times") + std::to_string(multiplier) : "");
}

// ---- Starting grid --------------------------------------------------------------------------

void RaceUI::StartingGridDisplay() {
    RankManager* ranks = RankManager::instance;
    if (startingGrid.empty() || !ranks) return;
    // A negative totalRacers is raised to 0 before the cast, since as a size_t it would become
    // huge. The smaller of the two counts also keeps the index inside racerRanks: with 8 racers
    // expected and 6 ranked so far, only 6 rows are filled.
    size_t count = std::min(static_cast<size_t>(std::max(ranks->totalRacers, 0)), ranks->racerRanks.size());
    // Rows past the field stay hidden, so the list is as long as the field.
    for (size_t i = 0; i < startingGrid.size(); ++i)
        if (kv::Image* bg = GridBackground(startingGrid[i])) bg->gameObject()->SetActive(i < count);
    for (size_t i = 0; i < count; ++i) {
        Statistics* record = RecordOf(ranks->racerRanks[i]);
        if (!record) return;  // the whole pass ends here, the player row fix-up included
        ShowGridRow(i, *record);
    }
    // StoredPos stays at kNoStoredPos until ShowGridRow has met the player at rank 6 or later. The
    // fix-up comes after the loop because the loop writes the racer of index 5 into this same row
    // and would overwrite the player's name and position.
    if (StoredPos >= kNoStoredPos || startingGrid.size() <= kGridPlayerRow) return;
    RacerInfoUI& row = startingGrid[kGridPlayerRow];
    if (kv::Image* bg = GridBackground(row); bg && !racingUI.RefColor.empty())
        bg->SetColor(racingUI.RefColor[0]);
    Write(row.name, player ? player->racerDetails.racerName : T("raceUI.you"));
    Write(row.position, std::to_string(StoredPos));
}

// Called for every ranked racer, also for those past the last row of the panel. Their rows can't
// be drawn, but the player must still be noticed among them.
void RaceUI::ShowGridRow(size_t i, const Statistics& record) {
    bool mine = IsPlayerRecord(&record);
    if (i < startingGrid.size()) {
        RacerInfoUI& row = startingGrid[i];
        Write(row.position, std::to_string(record.rank));
        Write(row.name, record.racerDetails.racerName);
        Write(row.vehicleName, record.racerDetails.vehicleName);
        // RefColor holds the player's background at index 0 and everyone else's at 1. A shorter
        // list leaves the background as it is.
        size_t tint = mine ? 0 : 1;
        if (kv::Image* bg = GridBackground(row); bg && tint < racingUI.RefColor.size())
            bg->SetColor(racingUI.RefColor[tint]);
    }
    // This check stands outside the row check on purpose. With 6 rows and the player ranked 8th,
    // index 7 has no row, yet StoredPos becomes 8 and the sixth row is given to the player. Ranks
    // 1 to 5 need none of this, as they have their own rows.
    if (mine && record.rank > kGridPlayerRow && startingGrid.size() > kGridPlayerRow) {
        StoredPos = record.rank;
        Write(startingGrid[kGridPlayerRow].name, record.racerDetails.racerName);
    }
}

// ---- Live standings -------------------------------------------------------------------------

void RaceUI::RefreshInRaceStandings() {
    // Only switches on the row containers, one for each racer as far as there are rows; it never
    // hides one. With fewer than two racers there are no standings to show, and
    // InRaceStandingsDisplay, which fills the texts, uses the same limit.
    RankManager* ranks = RankManager::instance;
    if (!ranks || ranks->totalRacers < 2) return;
    size_t count = std::min(racingUI.inRaceStandings.size(), static_cast<size_t>(ranks->totalRacers));
    for (size_t i = 0; i < count; ++i) {
        const kv::Ref<kv::Text>& pos = racingUI.inRaceStandings[i].position;
        if (pos && pos->transform()->parent()) pos->transform()->parent()->gameObject()->SetActive(true);
    }
}

void RaceUI::InRaceStandingsDisplay() {
    RankManager* ranks = RankManager::instance;
    RaceManager* race = RaceManager::instance;
    if (racingUI.inRaceStandings.empty() || !ranks || !race || ranks->totalRacers < 2) return;
    // All three sizes bound the index: the rows in the scene, the expected field and the entries
    // ranked so far. The check for at least two racers above also makes the cast of totalRacers
    // valid.
    size_t count = std::min(
        {racingUI.inRaceStandings.size(), static_cast<size_t>(ranks->totalRacers), ranks->racerRanks.size()});
    for (size_t i = 0; i < count; ++i) {
        const Ranker& entry = ranks->racerRanks[i];
        Statistics* record = RecordOf(entry);
        if (!record) return;
        RacerInfoUI& row = racingUI.inRaceStandings[i];
        std::string name = record->racerDetails.racerName;
        // In a speed trap race the recorded speed is appended to the name, because the row has no
        // label of its own for it.
        if (race->_raceType == RaceType::SpeedTrap)
            name += T("raceUI.speedOpen") + kv::FormatGeneral(entry.speedRecord) + T("raceUI.speedClose");
        Write(row.name, name);
        // Both colours are written on each pass, since a row belongs to a rank and not to a racer:
        // when the player moves up, the old row must go back to the normal colour.
        const kv::Color& c = IsPlayerRecord(record) ? racingUI.playerColor : racingUI.normalColor;
        Tint(row.position, c);
        Tint(row.name, c);
    }
}

void RaceUI::WrongWayDisplay() {
    // Without a player the warning counts as off, so the text is cleared and the image disabled
    // rather than left showing.
    bool wrong = player && player->goingWrongway;
    Write(racingUI.wrongwayText, wrong ? T("raceUI.wrongWay") : "");
    if (racingUI.wrongwayImage) racingUI.wrongwayImage->SetEnabled(wrong);
}

// ---- The bike's gauges ----------------------------------------------------------------------

void RaceUI::VehicleDisplay() {
    // The bike is looked up once and then kept. This has to come first, because SpeedLabels and
    // NeedleAndNitro dereference Player_biker without a check of their own.
    if (!Player_biker && player) Player_biker = player->GetComponent<Motorbike_Controller>();
    if (!Player_biker) return;
    SpeedLabels();
    NeedleAndNitro();
}

void RaceUI::SpeedLabels() {
    const Motorbike_Controller& bike = *Player_biker;
    std::string unit = bike._speedUnit == SpeedUnit::KPH ? T("raceUI.kph") : T("raceUI.mph");
    std::string speed = kv::FormatGeneral(bike.currentSpeed) + unit;
    std::string gear = std::to_string(bike.currentGear);
    if (vehicleUI.currentSpeed) {
        vehicleUI.currentSpeed->SetText(speed);
        // The rider animation is driven from here, so it is updated only in scenes that have the
        // speed label.
        RiderAnimation();
    }
    Write(vehicleUI.currentGear, gear);
    // A search of the whole scene by name: retried now and then, not every frame.
    bool missing = !vehicleUI.speedText3D || !vehicleUI.gearText3D;
    // The next search time is set before searching, so a failed search also waits its full
    // interval. It starts at 0, which lets the first search run at once. If just one of the two
    // texts is missing, both are looked up again.
    if (missing && kv::Time::unscaledTime() >= nextTextMeshSearch_) {
        nextTextMeshSearch_ = kv::Time::unscaledTime() + kTextMeshSearchSeconds;
        if (kv::GameObject* go = kv::GameObject::Find("3DSpeedText"))
            vehicleUI.speedText3D = go->GetComponent<kv::TextMesh>();
        if (kv::GameObject* go = kv::GameObject::Find("3DGearText"))
            vehicleUI.gearText3D = go->GetComponent<kv::TextMesh>();
    }
    if (vehicleUI.speedText3D) vehicleUI.speedText3D->text = speed;
    if (vehicleUI.gearText3D) vehicleUI.gearText3D->text = gear;
}

void RaceUI::NeedleAndNitro() {
    const Motorbike_Controller& bike = *Player_biker;
    VehicleUI& v = vehicleUI;
    // The maximum angle also serves as the speed scale. With the default values a speed of 110
    // gives 110 / 220 = 0.5, times 0.85 is 0.425, and -20 + 240 * 0.425 = 82 degrees. The clamp
    // holds the needle at 220 degrees from a speed of about 259 upwards, and at -20 for a negative
    // speed.
    float fraction = bike.currentSpeed / v.maxNeedleAngle;
    v.needleRotation = v.minNeedleAngle + (v.maxNeedleAngle - v.minNeedleAngle) *
                                              kv::Mathf::Clamp01(fraction * v.rotationMultiplier);
    if (v.needle) {
        // Only the z angle is replaced, so a dial tilted in the scene keeps its tilt. The sign is
        // turned because the needle swings towards negative z as speed rises.
        kv::Vector3 e = v.needle->eulerAngles();
        v.needle->SetEulerAngles({e.x, e.y, -v.needleRotation});
    }
    if (v.nitroBar) v.nitroBar->SetFillAmount(bike.nitroCapacity);
}

#include "scenes/RaceHudBuild.h"

#include <string>

#include "content/UiSprites.h"
#include "hud/MinimapFrame.h"
#include "hud/RaceUI.h"
#include "platform/core/GameObject.h"
#include "scenes/UiBuild.h"
#include "state/Texts.h"

using kv::GameObject;
using kv::TextAnchor;
using kv::Vector2;
using ui::Place;
namespace sprites = content::sprites;

namespace {

// Layout in canvas units of the 1920x1080 reference, for a phone held sideways. The touch pads take
// the lower corners (up to 650 in from each side), the right edge's middle and the top-right
// corner; the HUD keeps to the top-left, the top middle, the left edge above the steering pads and
// the bottom middle between the pads.
constexpr int kHudSortingOrder = 0;  // below the touch controls
constexpr int kGridRows = 8;         // more than the largest field of the careers
constexpr int kStandingsRows = 6;    // the largest field of the careers; more would reach the steering pads
constexpr float kMargin = 30.0f;
constexpr float kInfoWidth = 560.0f, kInfoHeight = 300.0f;  // the top-left block
constexpr float kRowHeight = 44.0f;                         // a standings row
constexpr float kStandingsWidth = 380.0f;
constexpr float kStandingsTop = -340.0f;  // from the top edge, below the top-left block
constexpr float kGridWidth = 600.0f, kGridRowHeight = 64.0f, kGridTitleHeight = 80.0f;
constexpr float kDialSize = 250.0f;      // speedometer
constexpr float kDialCentreY = 150.0f;   // from the bottom edge
constexpr float kNeedleLength = 100.0f;  // canvas units
constexpr float kNeedleWidth = 26.0f;
constexpr float kNeedleBase = 12.0f / 128.0f;  // the pivot's height on the needle picture
// The needle picture points up; turned so that at no rotation it points where the dial's scale
// would read -200 degrees, so a HUD angle of -20 lands on the dial's zero mark.
constexpr float kNeedleRestTurn = 110.0f;  // degrees
constexpr float kGearGap = 70.0f;          // canvas units right of the dial
constexpr float kNitroWidth = 420.0f, kNitroHeight = 26.0f;
constexpr float kNitroY = 28.0f;  // bar centre from the bottom edge
constexpr float kNitroCaptionWidth = 110.0f;
constexpr float kMiniMapFrameWidth = 6.0f;  // canvas units the frame reaches past the minimap

const kv::Color kBlock{0.03f, 0.04f, 0.10f, 0.62f};
const kv::Color kRowBack{0.03f, 0.04f, 0.10f, 0.55f};
const kv::Color kPosBack{1.0f, 0.42f, 0.10f, 0.90f};
const kv::Color kNitroColor{0.10f, 0.78f, 1.0f, 1.0f};
const kv::Color kNitroTrack{1.0f, 1.0f, 1.0f, 0.18f};
const kv::Color kWarning{1.0f, 0.18f, 0.12f, 0.85f};

const std::string& T(const char* key) {
    return Texts::Get(key);
}

Place TopLeft(float x, float y, float w, float h) {
    return Place::Anchored({0, 1}, x, y, w, h);
}
Place TopCentre(float y, float w, float h) {
    return {{0.5f, 1}, {0.5f, 1}, {0, y}, {w, h}, {0.5f, 1}};
}
// Centred `x` right of the middle and `y` up from the bottom edge.
Place BottomCentre(float x, float y, float w, float h) {
    return {{0.5f, 0}, {0.5f, 0}, {x, y}, {w, h}, {0.5f, 0.5f}};
}

kv::Text* Line(GameObject* parent, const std::string& name, float y, float h, int size, bool bold = false) {
    return ui::Label(parent, name, "", TopLeft(24, y, kInfoWidth - 48, h), size, ui::theme::kText, bold,
                     TextAnchor::MiddleLeft);
}

void BuildInfoBlock(GameObject* panel, RaceUI::RacingUI& r) {
    GameObject* block = ui::Panel(panel, "raceInfoBlock", TopLeft(kMargin, -kMargin, kInfoWidth, kInfoHeight),
                                  kBlock, sprites::kPanel)
                            ->gameObject();
    r.rank = Line(block, "rank", -12, 70, 60, true);
    r.lap = Line(block, "lap", -82, 50, 42, true);
    r.currentLapTime = Line(block, "currentLapTime", -134, 38, 30);
    r.previousLapTime = Line(block, "previousLapTime", -172, 38, 30);
    r.bestLapTime = Line(block, "bestLapTime", -210, 38, 30);
    r.totalTime = Line(block, "totalTime", -248, 38, 30);
}

void BuildStandings(GameObject* panel, RaceUI::RacingUI& r) {
    GameObject* list =
        ui::Node(panel, "inRaceStandings",
                 TopLeft(kMargin, kStandingsTop, kStandingsWidth, kRowHeight * kStandingsRows));
    for (int i = 0; i < kStandingsRows; ++i) {
        std::string n = std::to_string(i + 1);
        GameObject* row =
            ui::Panel(list, "standingsRow" + n, TopLeft(0, -i * kRowHeight, kStandingsWidth, kRowHeight - 6),
                      kRowBack, sprites::kPanel)
                ->gameObject();
        ui::Panel(row, "standingsPosBack" + n, TopLeft(0, 0, 52, kRowHeight - 6), kPosBack, sprites::kPanel);
        RacerInfoUI info;
        info.position = ui::Label(row, "standingsPosition" + n, "", TopLeft(0, 0, 52, kRowHeight - 6), 28,
                                  ui::theme::kText, true);
        info.name =
            ui::Label(row, "standingsName" + n, "", TopLeft(66, 0, kStandingsWidth - 76, kRowHeight - 6), 26,
                      ui::theme::kText, false, TextAnchor::MiddleLeft);
        row->SetActive(false);  // shown per racer once the field is spawned
        r.inRaceStandings.push_back(info);
    }
}

void BuildWrongWay(GameObject* panel, RaceUI::RacingUI& r) {
    kv::Image* sign = ui::Panel(panel, "wrongwayImage", TopCentre(-200, 560, 96), kWarning, sprites::kPill);
    sign->raycastTarget = false;
    sign->SetEnabled(false);
    r.wrongwayImage = sign;
    r.wrongwayText =
        ui::Label(panel, "wrongwayText", "", TopCentre(-200, 560, 96), 56, ui::theme::kText, true);
}

void BuildDrift(GameObject* panel, RaceUI::DriftingUI& d) {
    GameObject* drift = ui::Node(panel, "driftPanel", TopCentre(-310, 600, 240));
    d.driftPanel = drift;
    auto line = [&](const char* name, float y, int size, const kv::Color& c) {
        return ui::Label(drift, name, "", TopCentre(y, 600, size + 12), size, c, true);
    };
    d.totalDriftPoints = line("totalDriftPoints", 0, 48, ui::theme::kGold);
    d.currentDriftPoints = line("currentDriftPoints", -62, 38, ui::theme::kText);
    d.driftMultiplier = line("driftMultiplier", -112, 38, ui::theme::kPrimary);
    d.driftStatus = line("driftStatus", -162, 34, ui::theme::kSecondary);
    drift->SetActive(false);
}

void BuildGauges(GameObject* panel, RaceUI::VehicleUI& v) {
    GameObject* dial = ui::Panel(panel, "speedometer", BottomCentre(0, kDialCentreY, kDialSize, kDialSize),
                                 kv::Color::white, sprites::kSpeedometer)
                           ->gameObject();
    dial->GetComponent<kv::Image>()->type = kv::Image::Type::Simple;
    GameObject* needle = ui::Node(dial, "needle", Place::Centre(0, 0, 0, 0));
    kv::Image* pic =
        ui::Panel(needle, "needlePicture",
                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kNeedleWidth, kNeedleLength}, {0.5f, kNeedleBase}},
                  kv::Color::white, sprites::kNeedle);
    pic->type = kv::Image::Type::Simple;
    pic->transform()->SetLocalEulerAngles({0, 0, kNeedleRestTurn});
    v.needle = needle->transform();
    v.currentSpeed =
        ui::Label(dial, "currentSpeed", "", Place::Centre(0, -74, 140, 40), 30, ui::theme::kText, true);
    // The gear sits to the right of the dial, clear of the needle.
    const float gearX = kDialSize * 0.5f + kGearGap;
    v.currentGear = ui::Label(panel, "currentGear", "", BottomCentre(gearX, kDialCentreY, 90, 70), 54,
                              ui::theme::kGold, true);
    ui::Label(panel, "gearCaption", T("raceUI.gear"), BottomCentre(gearX, kDialCentreY + 50, 120, 30), 24,
              ui::theme::kTextDim, true);
    // The nitro bar runs under the dial, its caption at its left end.
    ui::Label(
        panel, "nitroCaption", T("raceUI.nitro"),
        BottomCentre(-(kNitroWidth * 0.5f + kNitroCaptionWidth * 0.5f), kNitroY, kNitroCaptionWidth, 30), 24,
        kNitroColor, true);
    v.nitroBar = ui::FilledBar(panel, "nitroBar", BottomCentre(0, kNitroY, kNitroWidth, kNitroHeight),
                               kNitroColor, kNitroTrack);
}

// A thin frame around the minimap; it follows the minimap camera's viewport on any screen.
void BuildMinimapFrame(GameObject* panel) {
    Place place{{0, 0}, {0, 0}, {0, 0}, {kMiniMapFrameWidth, kMiniMapFrameWidth}};
    kv::Image* frame = ui::Panel(panel, "minimapFrame", place, kv::Color::white, sprites::kPanelOutline);
    frame->raycastTarget = false;
    frame->SetEnabled(false);
    frame->gameObject()->AddComponent<MinimapFrame>();
}

// The grid list sits top left, so the grid camera's view of the field stays open; rows past the
// field are hidden by the HUD.
void BuildStartingGrid(GameObject* canvas, RaceUI& hud) {
    float height = kGridTitleHeight + kGridRows * kGridRowHeight;
    GameObject* panel = ui::Node(canvas, "startingGridPanel", TopLeft(kMargin, -kMargin, kGridWidth, height));
    hud.startingGridPanel = panel;
    ui::Panel(panel, "startingGridTitleBack", TopLeft(0, 0, kGridWidth, kGridTitleHeight - 10), kBlock,
              sprites::kPanel);
    ui::Label(panel, "startingGridTitle", T("raceUI.startingGrid"),
              TopLeft(0, 0, kGridWidth, kGridTitleHeight - 10), 40, ui::theme::kGold, true);
    for (int i = 0; i < kGridRows; ++i) {
        std::string n = std::to_string(i + 1);
        float y = -kGridTitleHeight - i * kGridRowHeight;
        // The row's background is the parent of its name label.
        GameObject* row = ui::Panel(panel, "gridRow" + n, TopLeft(0, y, kGridWidth, kGridRowHeight - 8),
                                    kBlock, sprites::kPanel)
                              ->gameObject();
        RacerInfoUI info;
        info.position = ui::Label(row, "gridPosition" + n, "", TopLeft(10, 0, 60, kGridRowHeight - 8), 32,
                                  ui::theme::kGold, true);
        info.name = ui::Label(row, "gridName" + n, "", TopLeft(80, 0, 260, kGridRowHeight - 8), 30,
                              ui::theme::kText, true, TextAnchor::MiddleLeft);
        info.vehicleName = ui::Label(row, "gridVehicleName" + n, "", TopLeft(340, 0, 240, kGridRowHeight - 8),
                                     26, ui::theme::kTextDim, false, TextAnchor::MiddleRight);
        hud.startingGrid.push_back(info);
    }
}

}  // namespace

void BuildRaceHud(kv::Scene&) {
    GameObject* canvas = ui::Canvas("RaceHud", kHudSortingOrder);
    auto* hud = canvas->AddComponent<RaceUI>();
    hud->fadeOnStart = false;  // no fade picture in this HUD yet
    BuildStartingGrid(canvas, *hud);

    GameObject* panel = ui::Node(canvas, "racePanel", Place::Fill());
    hud->racePanel = panel;
    BuildInfoBlock(panel, hud->racingUI);
    BuildStandings(panel, hud->racingUI);
    BuildWrongWay(panel, hud->racingUI);
    BuildDrift(panel, hud->driftUI);
    BuildGauges(panel, hud->vehicleUI);
    BuildMinimapFrame(panel);
    panel->SetActive(false);  // shown when the race runs

    // Above both panels: the countdown and the race messages show in every state.
    hud->racingUI.raceInfo =
        ui::Label(canvas, "raceInfo", "", TopCentre(-40, 620, 80), 46, ui::theme::kText, true);
    hud->racingUI.countdown =
        ui::Label(canvas, "countdown", "", Place::Centre(0, 140, 600, 260), 200, ui::theme::kPrimary, true);
    hud->racingUI.finishedText =
        ui::Label(canvas, "finishedText", "", Place::Centre(0, 140, 1000, 160), 96, ui::theme::kGold, true);
}
